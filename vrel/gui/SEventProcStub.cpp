#include "vrel/gui/SEventProcStub.h"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>

#include "vrel/gui/SEventLoop.h"

namespace vrel::gui {

namespace {

#if defined(__x86_64__)
// Owns the page of the stub; unmapped when the module is unloaded.
class StubPage {
public:
    StubPage()
    {
        void* page = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
        if (page == MAP_FAILED) return;
        // movabs rax, imm64; jmp rax. The arguments stay in their registers.
        unsigned char code[12] = {0x48, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xe0};
        const auto target = reinterpret_cast<std::uint64_t>(&SEventLoop::HostEvent);
        std::memcpy(code + 2, &target, sizeof target);
        std::memcpy(page, code, sizeof code);
        if (mprotect(page, size, PROT_READ | PROT_EXEC) != 0) {
            munmap(page, size);
            return;
        }
        __builtin___clear_cache(static_cast<char*>(page), static_cast<char*>(page) + sizeof code);
        base = page;
    }
    ~StubPage()
    {
        if (base) munmap(base, size);
    }
    StubPage(const StubPage&) = delete;
    StubPage& operator=(const StubPage&) = delete;

    unsigned long Address() const { return reinterpret_cast<unsigned long>(base); }

private:
    static constexpr std::size_t size = 4096;
    void* base = nullptr;
};
#endif

} // namespace

unsigned long EventProcAddress()
{
#if defined(__x86_64__)
    static StubPage stub;
    return stub.Address();
#else
    return reinterpret_cast<unsigned long>(&SEventLoop::HostEvent);
#endif
}

} // namespace vrel::gui
