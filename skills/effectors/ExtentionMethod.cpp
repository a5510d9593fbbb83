#include "skills/effectors/ExtentionMethod.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

ef::Vector3 ExtentionMethod::GetCircleRandomPosition2D(ef::Vector3 center, float redius) {
    // Uniform over the disc of radius R: a direction, and a distance whose square is uniform (so the
    // outer rings, which are larger, get their share).
    const float R = std::fabs(redius);
    const float angle = ef::Random::Range(0.0f, 2.0f * ef::Mathf::PI);
    const float distance = R * std::sqrt(ef::Random::Range(0.0f, 1.0f));
    return ef::Vector3{center.x + std::cos(angle) * distance, center.y + std::sin(angle) * distance, center.z};
}

bool ExtentionMethod::IsInsideCameraScreen(const ef::Camera* _targetCamera, ef::Vector3 _position) {
    if (!_targetCamera) return false;
    const ef::Vector3 c = _targetCamera->transform()->position();
    const float h = _targetCamera->orthographicSize;
    const int screenH = ef::Screen::height();
    const float w = screenH > 0 ? h * static_cast<float>(ef::Screen::width()) / static_cast<float>(screenH) : h;
    return c.x - w < _position.x && _position.x < c.x + w && c.y - h < _position.y && _position.y < c.y + h;
}

void ExtentionMethod::FaceDirection(ef::Transform* t, ef::Vector3 d) {
    if (!t || (d.x == 0 && d.y == 0)) return;
    // Up onto d is atan2(-x, y); the right axis is a quarter turn further on.
    const float deg = std::atan2(-d.x, d.y) * ef::Mathf::Rad2Deg + 90.0f;
    t->set_eulerAngles(ef::Vector3{0, 0, deg});
}
