#include "plugin/PluginMain.h"

#include "plugin/VSTPlugin.h"
#include "vrel/data/datastring.h"
#include "vrel/gui/SInfo.h"
#include "vrel/system/SSystemData.h"

AEffect* PluginMain(audioMasterCallback audioMaster, const vrel::system::SSystemData& system)
{
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;

    int error = LoadError::Ok;
    VSTPlugin* plugin = nullptr;
    if (!system.Qualifies(false, false))
        error = LoadError::SystemNotSupported;
    else
        plugin = new VSTPlugin(audioMaster, error);

    if (plugin && error == LoadError::Ok) return plugin->getAeffect();
    if (error == LoadError::RefuseQuietly) {
        delete plugin;
        return nullptr;
    }

    vrel::data::datastring<32> message;
    message.Append("Failed to load plugin\n(Reason: ");
    if (error == LoadError::SystemNotSupported) {
        message.Append("System not supported\nPlease check the requirements");
    } else if (error == LoadError::HostNotSupported) {
        message.Append("Host not supported (");
        message.Append(plugin ? plugin->PluginHostName() : "");
        message.Append(")");
    } else {
        message.Append("Internal Error\nPlease report to \n");
        message.Append(SupportContact);
    }
    message.Append(")");
    vrel::gui::SInfo(message.c_str(), Identity::ProductName);
    delete plugin;
    return nullptr;
}
