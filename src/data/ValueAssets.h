// Shared value assets made by designers: a float, a flag, a 2D position and an inventory item.
#pragma once
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/render/Sprite.h"

namespace fq {

/// A shared number (heart slots, enemy and boss full health). No code copies one field into the other.
class FloatValue : public Asset {
public:
    float initialValue = 0;
    float RunTimeValue = 0;
    void Describe(Describer& d) override {
        d.Field("initialValue", initialValue);
        d.Field("RunTimeValue", RunTimeValue);
    }
};

class BoolValue : public Asset {
public:
    bool initialValue = false;
    bool RunTimeValue = false;
    void Describe(Describer& d) override {
        d.Field("initialValue", initialValue);
        d.Field("RunTimeValue", RunTimeValue);
    }
};

class VectorValue : public Asset {
public:
    Vector2 initialValue{0, 0};
    Vector2 defaultValue{0, 0};
    void Describe(Describer& d) override {
        d.Field("initialValue", initialValue);
        d.Field("defaultValue", defaultValue);
    }
};

class Item : public Asset {
public:
    std::shared_ptr<Sprite> itemSprite;
    std::string itemDescription;
    bool isKey = false;
    void Describe(Describer& d) override {
        d.Field("itemSprite", itemSprite);
        d.Field("itemDescription", itemDescription);
        d.Field("isKey", isKey);
    }
};

} // namespace fq
