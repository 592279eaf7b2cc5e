#include "gui/app/MainFrameTestSupport.h"

#include "support/TestShapes.h"
#include "app/ModelFileDropTarget.h"
#include "gl/GLCanvas.h"

#include <BRepPrimAPI_MakeBox.hxx>

namespace tavrel::test {
namespace {

TEST(DroppedFiles, SortsByLowerCaseExtensionKeepingOrder) {
    const DroppedFiles sorted = SortDroppedFiles({"/a/one.STL", "/a/notes.txt", "/b/two.step", "/b/three.Stp",
                                                  "/c/four.obj", "/c/noext", "/c/five.stl.bak", "/d/six.iges"});
    EXPECT_EQ(sorted.accepted, (std::vector<std::string>{"/a/one.STL", "/b/two.step", "/b/three.Stp", "/c/four.obj"}));
    EXPECT_EQ(sorted.rejectedNames, (std::vector<std::string>{"notes.txt", "noext", "five.stl.bak", "six.iges"}));
}

TEST(DroppedFiles, WarningListsEachNameIndented) {
    EXPECT_EQ(UnsupportedFilesMessage({"a.txt", "b.pdf"}),
              "The following file(s) cannot be imported (only STEP, STL and OBJ are supported):\n\n"
              "    a.txt\n    b.pdf\n");
}

using ModelFileDrop = MainFrameTest;

TEST_F(ModelFileDrop, ImportsModelsAndNamesTheRest) {
    MakeFrame();
    const std::string stl = temp.File("PART.STL");
    ASSERT_TRUE(WriteStlFile(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), stl));
    const std::string text = temp.File("readme.txt");
    WriteFile(text, "not a model");
    ModelFileDropTarget target(frame);

    wxArrayString names;
    names.Add(wxString::FromUTF8(stl));
    names.Add(wxString::FromUTF8(text));
    EXPECT_TRUE(target.OnDropFiles(0, 0, names));
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"message Warning|Unsupported file type|The following file(s) cannot be "
                                        "imported (only STEP, STL and OBJ are supported):\n\n    readme.txt\n"}));
    ASSERT_EQ(SceneOf().parts.size(), 1u);
    EXPECT_EQ(SceneOf().parts[0].sourcePath, stl);
    EXPECT_EQ(frame->GetMouldState(), MouldState::NotGenerated);
}

TEST_F(ModelFileDrop, RefusesDropsWithoutModels) {
    MakeFrame();
    ModelFileDropTarget target(frame);
    EXPECT_FALSE(target.OnDropFiles(0, 0, wxArrayString()));
    EXPECT_TRUE(prompts.Messages().empty());
    wxArrayString names;
    names.Add("/x/a.txt");
    EXPECT_FALSE(target.OnDropFiles(0, 0, names));
    EXPECT_EQ(prompts.Messages().size(), 1u);
    EXPECT_TRUE(SceneOf().parts.empty());

    ModelFileDropTarget orphan(nullptr);
    names.Add("/x/b.stl");
    EXPECT_FALSE(orphan.OnDropFiles(0, 0, names));
}

} // namespace
} // namespace tavrel::test
