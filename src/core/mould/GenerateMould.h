#pragma once

#include "mould/VerifiedCut.h"
#include "scene/Scene.h"

namespace tavrel {

struct GenerateOptions {
    bool verifyCuts = true; // check each cut by the volume it removed
    // The booleans the halves are cut with: the kernel's, or stand-ins that misbehave on purpose.
    Subtraction subtract = KernelSubtract;
    BatchSubtraction subtractAll = KernelSubtractAll;
};

// Cuts every part and feature solid from both halves of the scene, tessellates them and
// builds the shot into `scene.results`. False when a precondition failed; true when the
// run reached its end.
bool GenerateMould(Scene& scene, const GenerateOptions& options = {});

} // namespace tavrel
