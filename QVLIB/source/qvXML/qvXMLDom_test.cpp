// Saving documents: the folder is created first, a failing save asks to retry for as long as the
// user answers OK, and every file written is one an independent parser accepts.
#include "qvXML/qvXMLDom.h"

#include <gtest/gtest.h>

#include <string>

#include "qvXML/qvXMLDomElement.h"
#include "qvXML/qvXMLTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvxmltest::Dom;
using qvxmltest::Node;
using qvxmltest::XmlTest;

// Saves a small report through qvXMLDom_save and checks the status, the written file and the
// message boxes shown. SetUp loads the document, and save() fixes the options so that tests vary
// only the path. Answers to the boxes are queued before the save that will consume them.
class SaveTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    Node root;
    qvxmltest::loadRoot(root, dom, u"<Report><Row><Name>a &amp; b</Name></Row></Report>");
  }
  int save(const std::u16string& path) {
    // The last argument is the label that reappears in the folder message below.
    return qvXMLDom_save(dom, XMLDOM_TARGET_File, path.c_str(), nullptr, nullptr, u"UTF-8", false, true, true,
                         u"Reporting");
  }
  Dom dom;
};

TEST_F(SaveTest, AMissingFolderIsCreatedFirst) {
  EXPECT_EQ(0, save(win("new\\deeper\\report.xml")));
  EXPECT_EQ(dlgHost_shownCount(), 0);
  // The comparison is exact: two-space indentation, the ampersand still escaped and a final
  // newline.
  EXPECT_EQ(read("new/deeper/report.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report>\n  <Row>\n    <Name>a &amp; b</Name>\n  </Row>\n"
            "</Report>\n");
  EXPECT_TRUE(qvxmltest::xmllintAccepts(os("new/deeper/report.xml")));
}

TEST_F(SaveTest, AFailingSaveAsksAgainWhileTheAnswerIsOK) {
  struct Case {
    const char* what;
    std::string blocker;  // made a file (folder blocked) or a folder (file blocked)
    bool blockerIsFolder;
    std::u16string path;
    std::u16string message;
  };
  // In the first case a file named plain stands where a folder is needed, so folder creation
  // fails. In the second the folder exists and only writing the file fails, which gives the other
  // message.
  const Case cases[] = {
      {"folder blocked by a file", "plain", false, win("plain\\sub\\r.xml"),
       u"ERROR: Couldn't create Reporting folder at location:\n '" + win("plain\\sub\\") +
           u"'\n\nPlease check that you have the necessary privileges to create folders in this location.\n\n"
           u"Retry?"},
      {"file blocked by a folder", "taken.xml", true, win("taken.xml"),
       u"WARNING: Couldn't write to XML output file:\n '" + win("taken.xml") +
           u"'\n\nPlease check that you have write permissions to this location and that the file is not "
           u"currently open in another application.\n\nRetry?"},
  };
  for (const Case& c : cases) {
    // The box count must start from zero for each case.
    dlgHost_reset();
    if (c.blockerIsFolder)
      mkdirs(c.blocker);
    else
      write(c.blocker, "x");
    // Each OK causes another attempt: three failed attempts show three boxes, and Cancel on the
    // third ends the loop with kError.
    for (int answer : {ACTIONBUTTON_OK, ACTIONBUTTON_OK, ACTIONBUTTON_CANCEL}) dlgHost_pushAnswer(answer);
    EXPECT_EQ(kError, save(c.path)) << c.what;
    // This check stops the test on failure, because the loop below reads three recorded boxes.
    ASSERT_EQ(dlgHost_shownCount(), 3) << c.what;
    for (int i = 0; i < 3; ++i) {
      DlgHostMessageBox shown = box(i);
      EXPECT_EQ(shown.dialogId, -112);
      EXPECT_EQ(shown.iconType, 3);
      EXPECT_EQ(std::u16string(shown.text), c.message) << c.what;
    }
  }
}

TEST_F(SaveTest, NullArgumentsSaveNothingAndAskNothing) {
  // A null document or path is rejected before any retry question.
  EXPECT_EQ(kError, qvXMLDom_save(nullptr, 0, win("a.xml").c_str(), nullptr, nullptr, u"UTF-8", false, true, true,
                                 u"Reporting"));
  EXPECT_EQ(kError, qvXMLDom_save(dom, 0, nullptr, nullptr, nullptr, u"UTF-8", false, true, true, u"Reporting"));
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_FALSE(exists("a.xml"));
}

}  // namespace
