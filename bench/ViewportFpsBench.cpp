// Frames per second of the editing viewport painting the demo scene with a 200k-triangle
// part at 1280 x 800, and the time of one part pick. Needs a display (run under xvfb-run).
#include "BenchOutput.h"

#include "document/FixtureFile.h"
#include "geometry/RenderMesh.h"
#include "gl/GLCanvas.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void Pump(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
}

// A closed UV sphere of radius r centred at y = 0: 2 * segments * (rings - 1) triangles.
tavrel::SceneObject SpherePart(float r, int rings, int segments) {
    tavrel::SceneObject part;
    for (int i = 0; i <= rings; ++i) {
        const float theta = float(M_PI) * float(i) / float(rings);
        for (int j = 0; j < segments; ++j) {
            const float phi = 2.0f * float(M_PI) * float(j) / float(segments);
            part.positions.insert(part.positions.end(), {r * std::cos(phi) * std::sin(theta), r * std::cos(theta),
                                                         r * std::sin(phi) * std::sin(theta)});
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = uint32_t(i * segments + j), b = uint32_t(i * segments + (j + 1) % segments);
            const uint32_t c = a + uint32_t(segments), d = b + uint32_t(segments);
            if (i > 0) part.indices.insert(part.indices.end(), {a, b, c});
            if (i < rings - 1) part.indices.insert(part.indices.end(), {b, d, c});
        }
    }
    return part;
}

bool BuildDemoScene(tavrel::GLCanvas& canvas) {
    tavrel::Scene& scene = canvas.GetScene();
    const auto fixturePath =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fixtures" / "demo.fixture";
    tavrel::FixtureDefinition fixture;
    std::string error;
    if (!tavrel::ReadFixtureFile(fixturePath.string(), fixture, error)) {
        std::fprintf(stderr, "demo fixture missing (%s): %s\n", fixturePath.c_str(), error.c_str());
        return false;
    }
    scene.ImportFixtureHalf(fixture.modelA, fixture.halfATransform);
    scene.ImportFixtureHalf(fixture.modelB, fixture.halfBTransform);
    scene.injectionPoints = fixture.injectionPoints;

    tavrel::SceneObject part = SpherePart(20.0f, 201, 500);
    tavrel::TriangleMesh mesh;
    mesh.positions = part.positions;
    tavrel::StoreRenderMesh(mesh, tavrel::BuildRenderMesh(part.positions, part.indices, tavrel::kCreaseAngleDegrees));
    scene.parts.push_back(std::move(part));
    canvas.Upload(mesh, scene.parts.back());
    std::printf("part triangles: %zu\n", scene.parts.back().indices.size() / 3);

    scene.SetActiveInjectionPoint(scene.injectionPoints.front());
    scene.PlaceSprue();
    scene.PlaceRunner({-30.0f, 0.0f, 0.0f});
    scene.PlaceRunner({30.0f, 0.0f, 0.0f});
    for (const glm::vec3 g : {glm::vec3(-22, 0, 0), glm::vec3(22, 0, 0)}) {
        if (const auto hit = scene.PickPartingEdge(g)) scene.PlaceGate(*hit);
    }
    if (const auto hit = scene.PickPartingEdge({0, 0, 22})) scene.PlaceVent(*hit);
    scene.PlaceEjector({0.0f, 20.0f, 0.0f});
    scene.selection = {0};
    return scene.parts.back().vertexArray != 0;
}

} // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "Cannot start the toolkit (is there a display? run under xvfb-run)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);

    int result = 0;
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "viewport fps");
        tavrel::SilentPrompts prompts;
        auto* canvas = new tavrel::GLCanvas(frame, prompts);
        frame->SetClientSize(1280, 800);
        frame->Show();
        for (int i = 0; i < 100 && !canvas->MakeCurrent(); ++i)
            Pump(10);
        Pump(200);

        if (canvas->GetClientSize() != wxSize(1280, 800) || !canvas->MakeCurrent() || !BuildDemoScene(*canvas)) {
            std::fprintf(stderr, "could not set up the viewport\n");
            result = 1;
        } else {
            tavrel::Camera& camera = canvas->GetCamera();
            camera.distance = 220.0f;
            auto paint = [&] {
                canvas->RenderFrame();
                canvas->SwapBuffers();
                glFinish();
            };
            paint();
            constexpr int kFrames = 40;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kFrames; ++i) {
                camera.Orbit(2.0f, 0.0f);
                paint();
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            tavrel::bench::Figure("viewport_fps", kFrames / seconds, "fps");

            int picked = -1;
            const double pickSeconds = tavrel::bench::BestSeconds(10, [&] { picked = canvas->PickPart(640, 400); });
            if (picked != 0) std::fprintf(stderr, "pick at the centre found %d, not the part\n", picked);
            tavrel::bench::Figure("pick_part_ms", pickSeconds * 1000.0, "ms");
        }
        frame->Destroy();
        Pump(50);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
