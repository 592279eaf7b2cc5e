// The editing viewport painting the demo scene with a 200k-triangle part at 1280 x 800,
// against the cheapest frame of the same triangles in the same GL context (MinimalFrame),
// and the time of one part pick. Needs a display (run under xvfb-run). Prints:
//   RATIO viewport_frame_vs_minimal_selected    our frame over the minimal one, part selected
//   RATIO viewport_frame_vs_minimal_unselected  the same with nothing selected
//   FIGURE viewport_fps                         our frames per second, part selected
//   FIGURE viewport_frame_ms_{selected,unselected}, minimal_frame_ms   median frame times
//   FIGURE pick_part_ms                         best of ten picks at the centre, each after a
//                                               camera move (the id buffer is drawn anew)
//   FIGURE pick_part_cached_ms                  the same without moving: the ids are reused
#include "BenchOutput.h"
#include "MinimalFrame.h"

#include "document/FixtureFile.h"
#include "geometry/RenderMesh.h"
#include "gl/GLCanvas.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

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
        // Exactly 0 at both poles, so that the surface is closed like a real part's.
        const float ringRadius = (i == 0 || i == rings) ? 0.0f : std::sin(theta);
        for (int j = 0; j < segments; ++j) {
            const float phi = 2.0f * float(M_PI) * float(j) / float(segments);
            part.positions.insert(part.positions.end(), {r * std::cos(phi) * ringRadius, r * std::cos(theta),
                                                         r * std::sin(phi) * ringRadius});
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

// The part's display mesh goes to `partMesh` for the reference frame.
bool BuildDemoScene(tavrel::GLCanvas& canvas, tavrel::TriangleMesh& partMesh) {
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
    partMesh.positions = part.positions;
    tavrel::StoreRenderMesh(partMesh,
                            tavrel::BuildRenderMesh(part.positions, part.indices, tavrel::kCreaseAngleDegrees));
    scene.parts.push_back(std::move(part));
    canvas.Upload(partMesh, scene.parts.back());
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

double Seconds(const std::function<void()>& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct FrameTimes {
    std::vector<double> ours, minimal;
};

// Our frame and the minimal one alternate while the camera orbits, so both see the same
// views and the same load from whatever else runs on the machine. Each frame is swapped
// and finished before the clock stops.
FrameTimes TimeFrames(tavrel::GLCanvas& canvas, const tavrel::bench::MinimalFrame& minimal, int frames) {
    tavrel::Camera& camera = canvas.GetCamera();
    const wxSize size = canvas.GetClientSize();
    auto finish = [&] {
        canvas.SwapBuffers();
        glFinish();
    };
    FrameTimes times;
    for (int i = 0; i < frames; ++i) {
        camera.Orbit(2.0f, 0.0f);
        times.ours.push_back(Seconds([&] {
            canvas.RenderFrame();
            finish();
        }));
        times.minimal.push_back(Seconds([&] {
            camera.UpdateAspect(size.x, size.y);
            minimal.Draw(size.x, size.y, camera.ProjectionMatrix() * camera.ViewMatrix());
            finish();
        }));
    }
    return times;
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

        tavrel::TriangleMesh partMesh;
        if (canvas->GetClientSize() != wxSize(1280, 800) || !canvas->MakeCurrent() ||
            !BuildDemoScene(*canvas, partMesh)) {
            std::fprintf(stderr, "could not set up the viewport\n");
            result = 1;
        } else {
            canvas->GetCamera().distance = 220.0f;
            const tavrel::bench::MinimalFrame minimal(partMesh);
            if (!minimal.Ready()) std::fprintf(stderr, "the minimal frame could not be set up\n");
            constexpr int kFrames = 40;
            tavrel::Scene& scene = canvas->GetScene();
            TimeFrames(*canvas, minimal, 2);
            const FrameTimes selected = TimeFrames(*canvas, minimal, kFrames);
            scene.selection.clear();
            TimeFrames(*canvas, minimal, 2);
            const FrameTimes unselected = TimeFrames(*canvas, minimal, kFrames);
            scene.selection = {0};

            std::vector<double> minimalTimes = selected.minimal;
            minimalTimes.insert(minimalTimes.end(), unselected.minimal.begin(), unselected.minimal.end());
            const double minimalMedian = Median(minimalTimes);
            tavrel::bench::Ratio("viewport_frame_vs_minimal_selected", Median(selected.ours), minimalMedian);
            tavrel::bench::Ratio("viewport_frame_vs_minimal_unselected", Median(unselected.ours), minimalMedian);
            double selectedTotal = 0.0;
            for (const double t : selected.ours)
                selectedTotal += t;
            tavrel::bench::Figure("viewport_fps", kFrames / selectedTotal, "fps");
            tavrel::bench::Figure("viewport_frame_ms_selected", Median(selected.ours) * 1000.0, "ms");
            tavrel::bench::Figure("viewport_frame_ms_unselected", Median(unselected.ours) * 1000.0, "ms");
            tavrel::bench::Figure("minimal_frame_ms", minimalMedian * 1000.0, "ms");

            int picked = -1;
            double pickSeconds = 1e300;
            for (int i = 0; i < 10; ++i) {
                canvas->GetCamera().Orbit(0.5f, 0.0f);
                pickSeconds = std::min(pickSeconds, Seconds([&] { picked = canvas->PickPart(640, 400); }));
            }
            if (picked != 0) std::fprintf(stderr, "pick at the centre found %d, not the part\n", picked);
            tavrel::bench::Figure("pick_part_ms", pickSeconds * 1000.0, "ms");
            const double cachedSeconds = tavrel::bench::BestSeconds(10, [&] { picked = canvas->PickPart(640, 400); });
            tavrel::bench::Figure("pick_part_cached_ms", cachedSeconds * 1000.0, "ms");
        }
        frame->Destroy();
        Pump(50);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
