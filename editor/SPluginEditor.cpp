#include "editor/SPluginEditor.h"

#include <atomic>
#include <cstring>

#include "plugin/Identity.h"
#include "plugin/SPlugin.h"

namespace {

// Product string fragments in the order they are tested; the first match wins.
struct HostMatch {
    const char* fragment;
    int kind;
};
constexpr HostMatch kHostMatches[] = {
    {"Samplitude", HostKind::Samplitude}, {"SAVIHost", HostKind::SaviHost},
    {"Melodyne", HostKind::Melodyne},     {"Tracktion", HostKind::Tracktion},
    {"Cantabile", HostKind::Cantabile},   {"Phrazor", HostKind::Phrazor},
    {"Usine", HostKind::Usine},           {"energyXT", HostKind::EnergyXT},
};

} // namespace

SPluginEditor::SPluginEditor(AudioEffect* effect, SGlobals* globals, int& error)
    : AEffEditor(effect), globals(globals), plugin(static_cast<SPlugin*>(effect))
{
    XInitThreads();
    GetHostApp(error);
}

void SPluginEditor::GetHostApp(int& error)
{
    if (!plugin) return;
    // Hosts may write up to 64 bytes; the extra room keeps a careless one inside.
    char vendor[128] = {};
    char product[128] = {};
    plugin->getHostVendorString(vendor);
    plugin->getHostProductString(product);
    product[sizeof product - 1] = 0;

    hostKind = HostKind::Unknown;
    if (std::strstr(product, "Cubase")) {
        hostKind = plugin->getHostVendorVersion() > 8199 ? HostKind::Cubase4 : HostKind::Cubase;
        return;
    }
    for (const HostMatch& m : kHostMatches) {
        if (std::strstr(product, m.fragment)) {
            hostKind = m.kind;
            break;
        }
    }
    if (hostKind == HostKind::Refused) error = kLoadHostNotSupported;
}

void SPluginEditor::postUpdate()
{
    std::atomic_ref<int>(fullRefreshPending).store(1, std::memory_order_relaxed);
}

void SPluginEditor::postUpdateIndexed(long index)
{
    if (index < 0 || index >= kPendingCount) return;
    std::atomic_ref<unsigned char>(pendingIndices[index]).store(1, std::memory_order_relaxed);
    std::atomic_ref<int>(indexedPending).store(1, std::memory_order_relaxed);
}

bool SPluginEditor::TakeFullRefresh()
{
    return std::atomic_ref<int>(fullRefreshPending).exchange(0, std::memory_order_relaxed) != 0;
}

bool SPluginEditor::TakeIndexedPending()
{
    return std::atomic_ref<int>(indexedPending).exchange(0, std::memory_order_relaxed) != 0;
}

bool SPluginEditor::TakePendingIndex(int index)
{
    if (index < 0 || index >= kPendingCount) return false;
    return std::atomic_ref<unsigned char>(pendingIndices[index]).exchange(0, std::memory_order_relaxed) != 0;
}

void SPluginEditor::idlestatic(void* editor)
{
    if (editor) static_cast<SPluginEditor*>(editor)->idle();
}
