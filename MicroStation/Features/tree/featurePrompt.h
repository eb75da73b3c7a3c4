// featurePrompt: the feature model's questions with a toggle or a choice, in their least form
// until the dialog toolkit's generic boxes arrive. Each question is shown through the host's
// message box (title, text, the choices numbered and the toggle line appended), so its text and
// button answer are recorded and scripted there; the toggle and the choice come from this
// module's own answer queues (tests and scripts), else the toggle stays off and the choice keeps
// the value the caller passes in.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Box ids of the generic boxes the questions stand for.
enum {
  FEATUREPROMPT_BOX_Relocate = -1301,
  FEATUREPROMPT_BOX_ChainDelete = -1302,
  FEATUREPROMPT_BOX_DeleteGroup = -1304,
};

// An OK/Cancel question with a toggle: the host's answer (3 OK, 4 Cancel); *toggle receives the
// toggle's state.
int featurePrompt_okCancelToggle(int boxId, WCharCP title, WCharCP text, WCharCP toggleLabel, int* toggle);
// A question with radio choices and a toggle: the host's answer (3 OK, 4 Cancel); *choice holds the
// preselected choice and receives the chosen one, *toggle the toggle's state.
int featurePrompt_radio(int boxId, WCharCP title, WCharCP text, WCharCP const* choices, int choiceCount,
                        WCharCP toggleLabel, int* choice, int* toggle);

// Scripted answers for the next toggles and choices.
void featurePrompt_pushToggle(int on);
void featurePrompt_pushChoice(int choice);
// The generic box id of the last question, 0 before any.
int featurePrompt_lastBoxId(void);
void featurePrompt_resetForTests(void);

}  // extern "C"
