/*
 * Builds the plug-in only once the host has answered with a version and the machine qualifies. The
 * constructor reports refusal through an error code, which decides between returning the effect, a
 * silent null and a message box.
 */
#include "plugin/PluginMain.h"

#include <memory>

#include "plugin/VSTPlugin.h"
#include "vrel/data/datastring.h"
#include "vrel/gui/SInfo.h"
#include "vrel/system/SSystemData.h"

AEffect* PluginMain(audioMasterCallback audioMaster, const vrel::system::SSystemData& system)
{
    // A null callback or version 0 ends here without a message, before anything is built.
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;

    // Must start as Ok: the constructor writes it only on refusal.
    int error = LoadError::Ok;
    std::unique_ptr<VSTPlugin> plugin;
    if (!system.Qualifies(false, false))
        error = LoadError::SystemNotSupported;
    else
        plugin = std::make_unique<VSTPlugin>(audioMaster, error);

    // The host owns the effect from here: its effClose deletes it.
    if (plugin && error == LoadError::Ok) return plugin.release()->getAeffect();
    if (error == LoadError::RefuseQuietly) return nullptr;

    vrel::data::datastring<32> message;
    message.Append("Failed to load plugin\n(Reason: ");
    if (error == LoadError::SystemNotSupported) {
        message.Append("System not supported\nPlease check the requirements");
    } else if (error == LoadError::HostNotSupported) {
        // The refused plug-in is still alive here, since the host's name is read through its
        // editor.
        message.Append("Host not supported (");
        message.Append(plugin ? plugin->PluginHostName() : "");
        message.Append(")");
    } else {
        message.Append("Internal Error\nPlease report to \n");
        message.Append(SupportContact);
    }
    message.Append(")");
    // The refused plug-in goes after the box is up.
    vrel::gui::SInfo(message.c_str(), Identity::ProductName);
    return nullptr;
}
