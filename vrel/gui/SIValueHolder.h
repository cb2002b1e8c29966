// A value with a default, the part that buttons and value controls share.
#pragma once

#include "vrel/threading/Relaxed.h"

namespace vrel::gui {

// The editor sets values from its idle thread while the host's thread
// dispatches the events that read and change them, so every access is atomic.
template <typename T>
class SIValueHolder {
public:
    virtual ~SIValueHolder() = default;

    // False, and nothing happens, when the value is already v.
    virtual bool SetValue(T v, bool) { return vrel::threading::relaxedExchange(value, v) != v; }
    virtual T GetValue() { return vrel::threading::relaxedLoad(value); }
    virtual T GetValueDef() { return vrel::threading::relaxedLoad(valueDefault); }
    virtual bool ResetValue() { return SetValue(GetValueDef(), true); }
    virtual void SetValueDef(T d) { vrel::threading::relaxedStore(valueDefault, d); }

    T value{};
    T valueDefault{};
};

} // namespace vrel::gui
