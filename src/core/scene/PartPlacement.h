#pragma once

namespace tavrel {

// Copies what places a part (position, rotation, scale, mirrors) between the records that
// carry it under the same names: a scene object and a project entry.
template <typename From, typename To> void CopyPlacement(const From& from, To& to) {
    to.posX = from.posX;
    to.posY = from.posY;
    to.posZ = from.posZ;
    to.yaw = from.yaw;
    to.pitch = from.pitch;
    to.roll = from.roll;
    to.scale = from.scale;
    to.mirrorX = from.mirrorX;
    to.mirrorZ = from.mirrorZ;
}

} // namespace tavrel
