#include "editor/SPluginEditor.h"

#include <cstring>

#include "plugin/Identity.h"
#include "plugin/SPlugin.h"
#include "vrel/threading/Relaxed.h"

using vrel::threading::relaxedExchange;
using vrel::threading::relaxedStore;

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
    relaxedStore(fullRefreshPending, 1);
}

void SPluginEditor::postUpdateIndexed(long index)
{
    if (index < 0 || index >= kPendingCount) return;
    relaxedStore(pendingIndices[index], 1);
    relaxedStore(indexedPending, 1);
}

bool SPluginEditor::TakeFullRefresh()
{
    return relaxedExchange(fullRefreshPending, 0) != 0;
}

bool SPluginEditor::TakeIndexedPending()
{
    return relaxedExchange(indexedPending, 0) != 0;
}

bool SPluginEditor::TakePendingIndex(int index)
{
    if (index < 0 || index >= kPendingCount) return false;
    return relaxedExchange(pendingIndices[index], 0) != 0;
}

void SPluginEditor::idlestatic(void* editor)
{
    if (editor) static_cast<SPluginEditor*>(editor)->idle();
}
