#include "mould/ExportHalves.h"

#include "mould/PrintExport.h"
#include "mould/WorldPlacement.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>

#include <exception>
#include <filesystem>

namespace tavrel {
namespace fs = std::filesystem;

std::optional<ExportChoice> ChooseExportPaths(MouldState state, const std::string& projectPath, UserPrompts& prompts) {
    if (state == MouldState::NotGenerated) {
        prompts.ShowMessage("Mould must be generated before it can be exported.", "Export", MessageStyle::Information);
        return std::nullopt;
    }
    if (state == MouldState::EditedSinceGeneration &&
        prompts.ShowMessage("An edit has been made since the last Mould Generation, some features may not be "
                            "reflected. Would you like to continue?",
                            "Export", MessageStyle::WarningQuestion) != MessageAnswer::Yes) {
        return std::nullopt;
    }

    const fs::path project(projectPath);
    const std::string defaultFolder = projectPath.empty() ? "" : project.parent_path().string();
    const std::string defaultName = projectPath.empty() ? "" : project.stem().string();
    // The filter chosen decides the format; "All files" writes STEP, as before printing existed.
    const auto chosen = prompts.ChooseSaveFileAndFilter("Export Mould Halves", defaultFolder, defaultName,
                                                        "STEP files (*.step;*.stp)|*.step;*.stp|STL files "
                                                        "(*.stl)|*.stl|3MF files (*.3mf)|*.3mf|All files (*.*)|*.*");
    if (!chosen) return std::nullopt;

    const fs::path path(chosen->path);
    const std::string name = path.stem().string();
    if (name.empty()) {
        prompts.ShowMessage("Please enter a filename for the export.", "Export", MessageStyle::Information);
        return std::nullopt;
    }
    ExportChoice choice;
    choice.format = chosen->filter == 1   ? ExportFormat::Stl
                    : chosen->filter == 2 ? ExportFormat::ThreeMf
                                          : ExportFormat::Step;
    choice.base = (path.parent_path() / name).string();
    choice.files = ExportFiles(choice.format, choice.base);

    std::string existing;
    for (const std::string& p : choice.files) {
        std::error_code ec;
        if (fs::exists(p, ec)) existing += fs::path(p).filename().string() + "\n";
    }
    if (!existing.empty() && prompts.ShowMessage("The following file(s) already exist:\n\n" + existing + "\nOverwrite?",
                                                 "Export", MessageStyle::Question) != MessageAnswer::Yes) {
        return std::nullopt;
    }
    return choice;
}

namespace {

// The kernel's default for this option ("Auto") writes a compound of several solids, as a
// cut half often is, as an assembly with a product per solid. A half is one shape in one
// product; the option is process-wide, so it is switched off for one transfer and put back.
class NoAssemblyDuringTransfer {
public:
    NoAssemblyDuringTransfer() : previous(Interface_Static::IVal(kOption)) { Interface_Static::SetIVal(kOption, 0); }
    ~NoAssemblyDuringTransfer() { Interface_Static::SetIVal(kOption, previous); }
    NoAssemblyDuringTransfer(const NoAssemblyDuringTransfer&) = delete;
    NoAssemblyDuringTransfer& operator=(const NoAssemblyDuringTransfer&) = delete;

private:
    static constexpr const char* kOption = "write.step.assembly";
    int previous;
};

bool WriteStep(const TopoDS_Shape& shape, const std::string& path) {
    try {
        STEPControl_Writer writer; // registers the option with its default
        IFSelect_ReturnStatus transferred = IFSelect_RetVoid;
        {
            const NoAssemblyDuringTransfer scope;
            transferred = writer.Transfer(shape, STEPControl_AsIs);
        }
        if (transferred != IFSelect_RetDone) return false;
        return writer.Write(path.c_str()) == IFSelect_RetDone;
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::optional<TopoDS_Shape> ExportShapeOf(const SceneObject& half) {
    if (half.hasCutShape) return half.cutShape;
    std::optional<TopoDS_Shape> blank;
    if (half.hasSolid) {
        blank = half.shape;
    } else if (half.sourcePath.empty()) {
        return TopoDS_Shape();
    } else if (!(blank = ReadStepShape(half.sourcePath))) {
        return std::nullopt;
    }
    if (blank->IsNull()) return TopoDS_Shape();
    return PlaceInWorld(*blank, half).value_or(TopoDS_Shape());
}

void ExportMouldHalves(const Scene& scene, const std::string& pathA, const std::string& pathB, UserPrompts& prompts) {
    if (scene.fixtureHalves.empty()) {
        prompts.ShowMessage("No fixtures loaded to export.", "Export Failed", MessageStyle::Warning);
        return;
    }
    bool failed = false;
    int written = 0;
    const std::string paths[2] = {pathA, pathB};
    for (size_t i = 0; i < 2 && i < scene.fixtureHalves.size(); ++i) {
        if (paths[i].empty()) continue;
        const SceneObject& half = scene.fixtureHalves[i];
        const std::optional<TopoDS_Shape> shape = ExportShapeOf(half);
        if (!shape) {
            prompts.ShowMessage("Failed to re-read: " + half.sourcePath, "Export Failed", MessageStyle::Error);
            failed = true;
            continue;
        }
        if (shape->IsNull()) continue;
        if (!WriteStep(*shape, paths[i])) {
            prompts.ShowMessage("Failed to write: " + paths[i], "Export Failed", MessageStyle::Error);
            failed = true;
            continue;
        }
        ++written;
    }
    // Success is only claimed for files that were actually written.
    if (!failed && written > 0) {
        prompts.ShowMessage("Fixtures exported successfully.", "Export Complete", MessageStyle::Information);
    }
}

void ExportChosen(const Scene& scene, const ExportChoice& choice, const PrintSettings& print, UserPrompts& prompts) {
    if (choice.format == ExportFormat::Step) {
        const std::vector<std::string> files = ExportFiles(ExportFormat::Step, choice.base);
        ExportMouldHalves(scene, files[0], files[1], prompts);
        return;
    }
    if (scene.fixtureHalves.empty()) {
        prompts.ShowMessage("No fixtures loaded to export.", "Export Failed", MessageStyle::Warning);
        return;
    }
    const PrintExportResult result = choice.format == ExportFormat::Stl ? WriteStlHalves(scene, choice.base, print)
                                                                        : WriteThreeMfHalves(scene, choice.base, print);
    for (const std::string& error : result.errors)
        prompts.ShowMessage(error, "Export Failed", MessageStyle::Error);
    if (result.errors.empty() && !result.written.empty())
        prompts.ShowMessage("Fixtures exported successfully.", "Export Complete", MessageStyle::Information);
}

} // namespace tavrel
