#include "gui/app/MainFrameTestSupport.h"

#include "app/MainFrameIds.h"
#include "app/PrinterCard.h"
#include "support/GuiTestSupport.h"

#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>

#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace tavrel::test {
namespace {

// The X extent of an STL file's triangles, 0 when it cannot be read.
double StlWidth(const std::string& path) {
    const Handle(Poly_Triangulation) mesh = RWStl::ReadFile(path.c_str());
    if (mesh.IsNull()) return 0.0;
    Bnd_Box box;
    for (Standard_Integer i = 1; i <= mesh->NbNodes(); ++i)
        box.Add(mesh->Node(i));
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    return x1 - x0;
}

class PrinterExportTest : public MainFrameTest {
protected:
    void BuildAndGenerate() {
        MakeFrame(WriteBoxFixture(temp.Path(), "fixture"));
        SceneOf().ImportModel(WriteBoxPart(temp.Path()));
        ASSERT_EQ(SceneOf().parts.size(), 1u);
        Click(FrameId::GenerateMould);
        ASSERT_EQ(frame->GetMouldState(), MouldState::Generated) << ::testing::PrintToString(prompts.Messages());
    }
    // Exports with the file dialog's filter: 0 STEP, 1 STL, 2 3MF.
    void Export(const std::string& name, int filter) {
        prompts.events.clear();
        prompts.fileChoice = temp.File(name);
        prompts.filterChoice = filter;
        Click(FrameId::Export);
    }
    PrinterCard& Card() { return *frame->GetPrinterCard(); }
};

TEST_F(PrinterExportTest, TheFilterChosenWritesSTEPOrSTLOrThreeMF) {
    BuildAndGenerate();
    const struct {
        int filter;
        std::vector<std::string> written;
    } cases[] = {{0, {"step_a.step", "step_b.step"}}, {1, {"stl_a.stl", "stl_b.stl"}}, {2, {"threemf.3mf"}}};
    for (const auto& c : cases) {
        const std::string name = c.filter == 0 ? "step" : c.filter == 1 ? "stl" : "threemf";
        Export(name, c.filter);
        EXPECT_EQ(prompts.Messages(),
                  (std::vector<std::string>{"message Information|Export Complete|Fixtures exported successfully."}))
            << name;
        for (const std::string& file : c.written)
            EXPECT_TRUE(std::filesystem::is_regular_file(temp.File(file))) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(temp.File("stl_a.step"))) << "the STL filter writes no STEP";
    EXPECT_FALSE(std::filesystem::exists(temp.File("threemf_a.stl")));
}

TEST_F(PrinterExportTest, TheCardsCompensationGrowsThePrintedHalvesIsUndoneAndSaved) {
    BuildAndGenerate();
    EXPECT_EQ(Card().NoteLabel()->GetLabel(), "STL and 3MF export only");
    Export("plain", 1);
    const double plain = StlWidth(temp.File("plain_a.stl"));
    EXPECT_NEAR(plain, 120.0, 1e-3);

    Click(FrameId::PrepareTab);
    Card().XyField()->SetFocus();
    Card().XyField()->SetValue("0.5");
    EXPECT_EQ(frame->Current().printer, (PrinterCompensation{0.5f, 0.0f}));
    EXPECT_EQ(frame->GetMouldState(), MouldState::EditedSinceGeneration) << "a change of the design like any other";
    Export("grown", 1);
    EXPECT_NEAR(StlWidth(temp.File("grown_a.stl")), 120.0 * 1.005, 1e-3);

    Card().ZField()->SetValue("12");
    EXPECT_EQ(frame->Current().printer.z, kMaxPrinterCompensationPercent);
    EXPECT_EQ(Card().NoteLabel()->GetLabel().utf8_string(), "Limited to \u00b15 %");
    if (auto* scroller = dynamic_cast<wxScrolledWindow*>(Card().GetParent())) scroller->Scroll(0, 10000);
    PumpEvents(std::chrono::milliseconds(100));
    GrabWindow(frame).SaveFile((ArtefactFolder() / "printer-compensation-card-limited.png").string());

    const std::string path = temp.File("design.tvp");
    dialogs.file = path;
    Click(FrameId::SaveProject, wxEVT_MENU);
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("printerCompensationXy = 0.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("printerCompensationZ  = 5\n"), std::string::npos) << text;

    Click(wxID_UNDO, wxEVT_MENU);
    EXPECT_EQ(frame->Current().printer, (PrinterCompensation{0.5f, 0.0f}));
    Click(wxID_UNDO, wxEVT_MENU);
    EXPECT_EQ(frame->Current().printer, PrinterCompensation{});
    EXPECT_EQ(Card().XyField()->GetValue(), "0");

    ASSERT_TRUE(frame->OpenProjectFile(path));
    EXPECT_EQ(frame->Current().printer, (PrinterCompensation{0.5f, 5.0f}));
    EXPECT_EQ(Card().ZField()->GetValue(), "5");
}

} // namespace
} // namespace tavrel::test
