// A value range with a scale factor, the interface of the value controls.
#pragma once

#include "vrel/gui/SIValueRangeHolder.h"

namespace vrel::gui {

template <typename T>
class SIControllable : public SIValueRangeHolder<T> {
public:
    void SetValueRange(T min, T max, T def) override
    {
        SIValueRangeHolder<T>::SetValueRange(min, max, def);
        valueScale = max == min ? 1.0f : 1.0f / (static_cast<float>(max) - static_cast<float>(min));
    }
    virtual void Reset() { this->ResetValue(); }

    float valueScale = 1.0f;
};

} // namespace vrel::gui
