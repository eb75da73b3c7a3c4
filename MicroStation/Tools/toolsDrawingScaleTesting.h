// toolsDrawingScaleTesting: a test check shared by the dialogs that embed the drawing-scale panel.
#pragma once

#include <gtest/gtest.h>

#include "MicroStation/Tools/toolsDrawingScale.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogRender.h"

namespace toolsDrawingScaleTesting {

// The host's container is shown and lies wholly inside the window, so the window's picture shows
// the panel.
inline void expectPanelInside(MSDialogP host) {
  ASSERT_NE(host, nullptr);
  DialogItem* container = mdlDialog_itemGetByTypeAndId(host, RTYPE_Container, TOOLSDRAWINGSCALE_ContainerId, 0);
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(dialogMgr_rItemIsVisible(container->rawItemP));
  Sextent const& e = container->rawItemP->itemRect;
  int width = 0, height = 0;
  mdlWindow_extentGet(&width, &height, host);
  EXPECT_GE(e.y, 0);
  EXPECT_GT(e.width, 0);
  EXPECT_EQ(e.height, TOOLSDRAWINGSCALE_EmbeddedHeight);
  // In dialog units, as the layout places it.
  EXPECT_LE(e.x + e.width, mdlDialog_toDCoord(host, width)) << "the panel runs past the window's right side";
  EXPECT_LE(e.y + e.height, mdlDialog_toDCoord(host, height)) << "the panel runs past the window's foot";
  // Where the panel's dialog is among the resources, its items are the container's.
  if (MSDialogP panel = mdlDialog_containerGetPanel(container->rawItemP)) {
    EXPECT_NE(mdlDialog_itemGetByTypeAndId(panel, RTYPE_ToggleButton, TOOLSDRAWINGSCALE_UseScaleId, 0), nullptr);
  }
}

}  // namespace toolsDrawingScaleTesting
