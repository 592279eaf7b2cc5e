#include "geometry/PartingSection.h"

#include <algorithm>

namespace tavrel {

std::vector<glm::vec3> PartingSectionPoints(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    std::vector<glm::vec3> points;
    if (std::min({a.y, b.y, c.y}) >= kPartingBand || std::max({a.y, b.y, c.y}) <= -kPartingBand) return points;

    const glm::vec3 corners[3] = {a, b, c};
    for (const glm::vec3& p : corners) {
        if (p.y >= -kPartingBand && p.y <= kPartingBand) points.emplace_back(p.x, 0.0f, p.z);
    }
    for (int i = 0; i < 3 && points.size() < 3; ++i) {
        const glm::vec3& p = corners[i];
        const glm::vec3& q = corners[(i + 1) % 3];
        const bool crosses = (p.y < -kPartingBand && q.y > kPartingBand) || (p.y > kPartingBand && q.y < -kPartingBand);
        if (!crosses) continue;
        const float t = p.y / (p.y - q.y);
        points.emplace_back(p.x + t * (q.x - p.x), 0.0f, p.z + t * (q.z - p.z));
    }
    return points;
}

} // namespace tavrel
