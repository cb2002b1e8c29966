// A value with default, minimum, maximum, middle and step: the range part of value controls.
#pragma once

#include "vrel/gui/SIValueHolder.h"

namespace vrel::gui {

// None of these clip the value itself; only SetValueClipped does.
template <typename T>
class SIValueRangeHolder : public SIValueHolder<T> {
public:
    void SetValueDef(T d) override
    {
        if (d < valueMin) d = valueMin;
        if (d > valueMax) d = valueMax;
        SIValueHolder<T>::SetValueDef(d);
    }
    virtual void SetValueRange(T min, T max, T def)
    {
        valueMin = min;
        valueMax = max;
        SetValueDef(def);
        CalcValueMed();
    }
    virtual bool SetValueClipped(T v)
    {
        if (v < valueMin) v = valueMin;
        if (v > valueMax) v = valueMax;
        return this->SetValue(v, true);
    }
    virtual void SetValueMin(T m)
    {
        valueMin = m;
        if (m > this->GetValueDef()) SIValueHolder<T>::SetValueDef(m);
        CalcValueMed();
    }
    virtual void SetValueMax(T m)
    {
        valueMax = m;
        if (m < this->GetValueDef()) SIValueHolder<T>::SetValueDef(m);
        CalcValueMed();
    }
    // Moves the value to the middle directly: no repaint, no event.
    virtual bool SetValueMed()
    {
        return vrel::threading::relaxedExchange(this->value, valueMed) != valueMed;
    }
    virtual void SetValueStep(T s) { valueStep = s; }
    virtual T GetValueStep() { return valueStep; }
    virtual T GetValueRange() { return valueMax - valueMin; }
    virtual T GetValueMin() { return valueMin; }
    virtual T GetValueMax() { return valueMax; }
    virtual T GetValueMed() { return valueMed; }
    virtual void CalcValueMed()
    {
        // Wide enough for any pair of ints.
        valueMed = static_cast<T>(valueMin + ((static_cast<long long>(valueMax) - valueMin) >> 1));
    }
    // The value's place in the range, 0 to 1 (inverted when asked); 0 for an empty range.
    virtual float ScaleValue(float v, bool invert)
    {
        const float range = static_cast<float>(valueMax) - static_cast<float>(valueMin);
        float f = range > 0 ? (v - static_cast<float>(valueMin)) / range : 0.0f;
        return invert ? 1.0f - f : f;
    }

    T valueMin{};
    T valueMax{};
    T valueMed{};
    T valueStep{1};
};

} // namespace vrel::gui
