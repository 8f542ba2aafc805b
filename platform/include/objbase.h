/*
 * objbase.h: COM initialisation for the calling thread. The stand-in hosts no
 * COM objects; it keeps the per-thread initialisation count that the platform
 * documents, so that pairing mistakes show the same results.
 */
#ifndef KELVO_PLATFORM_OBJBASE_H
#define KELVO_PLATFORM_OBJBASE_H

#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

HRESULT WINAPI CoInitialize(LPVOID reserved);
void WINAPI CoUninitialize(void);

#ifdef __cplusplus
}
#endif

#endif
