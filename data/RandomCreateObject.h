#pragma once
// A weighted choice: a thing to create (a template or pool key) and its relative weight.
#include <utility>

template <class T>
struct RandomCreateObject {
    T target{};
    float weight = 0.0f;

    RandomCreateObject() = default;
    RandomCreateObject(T target_, float weight_) : target(std::move(target_)), weight(weight_) {}
};
