/*
 * COM initialisation: CoInitialize and CoUninitialize.
 *
 * The stand-in hosts no COM objects; it keeps the per-thread initialisation
 * count the platform documents, so that pairing mistakes show the same
 * results: the first CoInitialize on a thread returns S_OK, later ones
 * S_FALSE, and each must be matched by a CoUninitialize. Extra
 * CoUninitialize calls are ignored. A non-null reserved argument is refused
 * with E_INVALIDARG, as documented, and does not count.
 * Depends on: objbase.h.
 */
#include "objbase.h"

namespace kelvo::platform {
namespace {

// NOTE: E_INVALIDARG is the platform's HRESULT for a bad argument; objbase.h does not name it.
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);

thread_local unsigned com_initialisations = 0;

}  // namespace
}  // namespace kelvo::platform

extern "C" {

// Counts one initialisation of COM on the calling thread.
HRESULT WINAPI CoInitialize(LPVOID reserved) {
    using namespace kelvo::platform;
    if (reserved) return kInvalidArgument;
    return com_initialisations++ == 0 ? S_OK : S_FALSE;
}

void WINAPI CoUninitialize(void) {
    using namespace kelvo::platform;
    if (com_initialisations > 0) --com_initialisations;
}

}  // extern "C"
