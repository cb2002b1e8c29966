// pwhost --set, --program, --rate and --block: settings applied in order before a mode runs.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "plugin/Identity.h"
#include "plugin/Param.h"
#include "pwhost/Modes.h"

namespace pwhost {

namespace {

// The whole text as a number, or false.
bool Number(const std::string& text, double& value)
{
    // strtod takes nothing from an empty text and leaves end at the terminator, so the *end test
    // below would accept it as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a code left by an
    // earlier call would refuse a good number.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // "0.5x" leaves end at the x and is refused. "inf" and "nan" are read to the end without an
    // error, so only isfinite stops them.
    return errno == 0 && *end == 0 && std::isfinite(value);
}

bool WholeNumber(const std::string& text, double low, double high, long& value)
{
    double v;
    // The range is checked before the cast, which is undefined for a double that a long cannot
    // hold. Other spellings of a whole number pass too: "1e3" gives 1000. On failure value is left
    // unset.
    if (!Number(text, v) || v != std::floor(v) || v < low || v > high) return false;
    value = static_cast<long>(v);
    return true;
}

// Plug-ins may take parameters beyond those they show hosts: Pulsewalk's
// steps are 30 to 45. Any other index would be set without effect.
bool HasIndex(const Session& s, long index)
{
    if (index < s.effect->numParams) return true;
    return s.effect->uniqueID == Identity::UniqueId && Param::IsStep(static_cast<int>(index));
}

} // namespace

int RunSet(Session& s, const Arguments& arguments)
{
    const std::string& text = arguments[0];
    // The last equals sign splits the text, so a parameter name may contain one itself: "A=B=0.5"
    // sets "A=B" to 0.5.
    const std::size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0) {
        std::fprintf(stderr, "pwhost: --set %s: expected PARAMETER=VALUE\n", text.c_str());
        return 2;
    }
    const std::string name = text.substr(0, equals);
    double value;
    if (!Number(text.substr(equals + 1), value) || value < 0.0 || value > 1.0) {
        std::fprintf(stderr, "pwhost: --set %s: the value must be a number from 0 to 1\n",
                     text.c_str());
        return 2;
    }
    long index = -1;
    // A name of digits alone is taken as an index and is not compared with the parameter names.
    if (name.find_first_not_of("0123456789") == std::string::npos) {
        // The limit of 1e9 keeps the index within 32 bits for the casts here and in HasIndex. A
        // larger one becomes -1 and ends at the "no parameter" message.
        if (!WholeNumber(name, 0, 1e9, index)) index = -1;
        if (index >= 0 && !HasIndex(s, index)) {
            std::fprintf(stderr,
                         "pwhost: --set %s: no parameter or step has the index %ld (--info lists "
                         "the parameters)\n",
                         text.c_str(), index);
            return 2;
        }
    } else {
        // The search ignores case and stops at the first match, so of two parameters with the same
        // name the lower index is set.
        for (int32 i = 0; i < s.effect->numParams && index < 0; ++i)
            if (strcasecmp(s.host.Text(s.effect, effGetParamName, i).c_str(), name.c_str()) == 0)
                index = i;
    }
    if (index < 0) {
        std::fprintf(stderr, "pwhost: --set %s: no parameter \"%s\" (--info lists the names)\n",
                     text.c_str(), name.c_str());
        return 2;
    }
    s.host.SetParameter(s.effect, static_cast<int32>(index), static_cast<float>(value));
    return 0;
}

int RunProgram(Session& s, const Arguments& arguments)
{
    long program;
    // The highest program is numPrograms - 1, so a plug-in with no programs refuses every number.
    if (!WholeNumber(arguments[0], 0, s.effect->numPrograms - 1, program)) {
        std::fprintf(stderr, "pwhost: --program %s: programs are 0 to %d\n", arguments[0].c_str(),
                     s.effect->numPrograms - 1);
        return 2;
    }
    s.host.Dispatch(s.effect, effSetProgram, 0, program);
    return 0;
}

int RunRate(Session& s, const Arguments& arguments)
{
    long rate;
    if (!WholeNumber(arguments[0], 8000, 384000, rate)) {
        std::fprintf(
            stderr,
            "pwhost: --rate %s: a sample rate is a whole number of Hz from 8000 to 384000\n",
            arguments[0].c_str());
        return 2;
    }
    // The rate is only stored in the session here; this step sends nothing to the plug-in.
    s.sampleRate = static_cast<std::uint32_t>(rate);
    return 0;
}

int RunBlock(Session& s, const Arguments& arguments)
{
    long frames;
    if (!WholeNumber(arguments[0], 1, 8192, frames)) {
        std::fprintf(stderr, "pwhost: --block %s: a block is 1 to 8192 frames\n",
                     arguments[0].c_str());
        return 2;
    }
    s.blockSize = static_cast<int>(frames);
    return 0;
}

} // namespace pwhost
