// Who the plug-in is: product, version, vendor and unique ID, the host kinds it knows, its refusal codes.
#pragma once

#include "plugin/Version.h"
#include "vst/aeffect.h"

struct Identity {
    static constexpr const char* ProductName = "Pulsewalk";
    static constexpr const char* VendorName = "Vrel Audio Works";
    // 102, which the texts show as "1.02".
    static constexpr int32 VendorVersion = PW_VENDOR_VERSION;
    static constexpr const char* VersionText = PW_VERSION_TEXT;
    static constexpr int32 UniqueId = FourCharCode('P', 'W', 'L', 'K');
};

// The hosts that the editor's recognition tells apart, by the code that
// SPluginEditor::hostKind holds; codes outside the table read as Unknown.
struct HostKind {
    enum Code : int {
        Unknown = 0,
        Sonar = 1,
        EnergyXT = 2,
        Project5 = 3,
        FLStudio = 4,
        Cantabile = 5,
        SaviHost = 6,
        Melodyne = 7,
        Cubase = 8,
        Cubase4 = 9,
        Samplitude = 10,
        Tracktion = 11,
        Phrazor = 12,
        Usine = 13,
    };
    static constexpr int Count = 14;
    // The one host the plug-in refuses to run in.
    static constexpr int Refused = Usine;

    // The display name of a code: "(unknown)" for 0 and for codes outside the table.
    static const char* Name(int code);
};

// Construction error codes, passed by reference to the plug-in's constructor.
struct LoadError {
    enum Code : int { Ok = 0, SystemNotSupported = 2, HostNotSupported = 3, RefuseQuietly = 4 };
};
