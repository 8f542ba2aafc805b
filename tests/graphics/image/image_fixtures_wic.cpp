// The test images written with the platform's imaging component (WIC), the
// encoders the Windows build has: PNG as 24-bit RGB or 32-bit RGBA and JPEG
// in colour. The other layouts give no bytes here, and the tests leave those
// cases to the POSIX build.
#include <objbase.h>
#include <wincodec.h>

#include "tests/graphics/image/image_fixtures.h"

namespace image_test {
namespace {

// Encodes a Picture through WIC into a memory stream and returns the stream's bytes. png_bytes and
// jpeg_bytes only choose the container and pixel format; encode does the work for both, and gives
// an empty vector when a step it checks fails. Ref owns one COM pointer and releases it at the end
// of the scope, so the early returns in encode need no clean-up of their own.
template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref() {
        if (p) p->Release();
    }
};

std::vector<std::uint8_t> encode(const GUID& container, const GUID& format, int bytes_per_pixel, const Picture& picture) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Ref<IWICImagingFactory> factory;
    Ref<IStream> memory;
    Ref<IWICBitmapEncoder> encoder;
    Ref<IWICBitmapFrameEncode> frame;
    // The chain stops at the first failure, and its order matters: later steps call through
    // pointers that earlier ones filled in. The stream allocates its own block and frees it on its
    // last release.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory.p))) ||
        FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &memory.p)) ||
        FAILED(factory.p->CreateEncoder(container, nullptr, &encoder.p)) ||
        FAILED(encoder.p->Initialize(memory.p, WICBitmapEncoderNoCache)) ||
        FAILED(encoder.p->CreateNewFrame(&frame.p, nullptr)) || FAILED(frame.p->Initialize(nullptr)) ||
        FAILED(frame.p->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height)))) {
        return {};
    }
    // SetPixelFormat may replace the requested format with the nearest one the encoder supports;
    // the bytes laid out below would not fit that, so a changed format ends the attempt.
    GUID chosen = format;
    if (FAILED(frame.p->SetPixelFormat(&chosen)) || !IsEqualGUID(chosen, format)) return {};
    std::vector<BYTE> bytes;
    for (std::uint32_t p : picture.pixels) {
        // Both formats store blue first: 0xFF102030 becomes 30 20 10, followed by FF with four
        // bytes per pixel.
        bytes.insert(bytes.end(), {static_cast<BYTE>(p), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p >> 16)});
        if (bytes_per_pixel == 4) bytes.push_back(static_cast<BYTE>(p >> 24));
    }
    const UINT stride = static_cast<UINT>(picture.width * bytes_per_pixel);
    // The frame has to be committed before its encoder.
    if (FAILED(frame.p->WritePixels(static_cast<UINT>(picture.height), stride, static_cast<UINT>(bytes.size()),
                                    bytes.data())) ||
        FAILED(frame.p->Commit()) || FAILED(encoder.p->Commit())) {
        return {};
    }
    HGLOBAL block = nullptr;
    STATSTG status{};
    // The length comes from the stream, since the memory block can be larger than what was
    // written.
    if (FAILED(GetHGlobalFromStream(memory.p, &block)) || FAILED(memory.p->Stat(&status, STATFLAG_NONAME))) return {};
    const auto* data = static_cast<const std::uint8_t*>(GlobalLock(block));
    std::vector<std::uint8_t> out(data, data + status.cbSize.QuadPart);
    GlobalUnlock(block);
    return out;
}

}  // namespace

std::vector<std::uint8_t> png_bytes(const Picture& picture, PngLayout layout) {
    if (layout == PngLayout::rgb) return encode(GUID_ContainerFormatPng, GUID_WICPixelFormat24bppBGR, 3, picture);
    if (layout == PngLayout::rgba) return encode(GUID_ContainerFormatPng, GUID_WICPixelFormat32bppBGRA, 4, picture);
    return {};
}

std::vector<std::uint8_t> jpeg_bytes(const Picture& picture, bool gray) {
    if (gray) return {};
    return encode(GUID_ContainerFormatJpeg, GUID_WICPixelFormat24bppBGR, 3, picture);
}

std::vector<std::uint8_t> gif_bytes(const Picture&, int, int, int, int) { return {}; }

}  // namespace image_test
