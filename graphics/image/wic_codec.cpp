// PNG, JPEG and GIF through the platform's imaging component, WIC (Windows
// builds, where no build of the usual libraries is at hand): each decoded to
// premultiplied 32-bit pixels by WIC's own converter, and PNG encoded from
// 24-bit rows.
//
// COM is entered on the calling thread for each call and left again when the
// call entered it; a thread already in another apartment is used as it is.
// The image's size is checked from the frame before any pixel memory is taken.
// A GIF's first frame is placed on the file's logical screen, as the other builds do.
// Depends on: image_codecs.h, image_buffer.h, wincodec.h (windowscodecs, ole32).
#include <new>

#include <objbase.h>
#include <wincodec.h>

#include "graphics/image/image_codecs.h"

namespace {

// Owns one COM interface pointer.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (pointer_) pointer_->Release();
    }
    // Copying is deleted because two owners of one pointer would each call Release for a single
    // reference.
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    // For COM calls that return an interface through a pointer argument. It doesn't release a
    // pointer already held, so pass it only from a ComRef that is still empty.
    T** out() { return &pointer_; }
    T* operator->() const { return pointer_; }
    T* get() const { return pointer_; }

private:
    T* pointer_ = nullptr;
};

// COM for one call on the calling thread.
class ComScope {
public:
    // S_FALSE, returned when the thread had already entered COM in this mode, counts as success
    // and also needs its own CoUninitialize.
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    // RPC_E_CHANGED_MODE: the thread is in another apartment already, which serves as well.
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// Used by the decode path: every failure except lack of memory is reported as bad data.
DWORD error_of(HRESULT result) {
    if (result == E_OUTOFMEMORY) return ERROR_NOT_ENOUGH_MEMORY;
    return ERROR_INVALID_DATA;
}

// COM must already be usable on this thread, so both callers construct and check a ComScope first.
bool create_factory(ComRef<IWICImagingFactory>& factory) {
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(factory.out())));
}

// An unsigned number from a metadata reader, or `fallback`.
UINT read_number(IWICMetadataQueryReader* reader, const wchar_t* name, UINT fallback) {
    // The reader is null when the caller's request for it failed.
    if (!reader) return fallback;
    PROPVARIANT value;
    PropVariantInit(&value);
    UINT number = fallback;
    // Only a 16-bit unsigned value is accepted, so a number read from the file is at most 65535. A
    // missing entry or another type leaves the fallback.
    if (SUCCEEDED(reader->GetMetadataByName(name, &value)) && value.vt == VT_UI2) number = value.uiVal;
    // Runs on every path past the init, since a value of an unexpected type may own memory.
    PropVariantClear(&value);
    return number;
}

// Writes to `out` only on success, as the last step, so a failed decode leaves the caller's image
// untouched.
DWORD decode_with_wic(const std::uint8_t* data, std::size_t size, bool gif, ImageBuffer& out) {
    // The stream takes its length as a DWORD, and the cast below would silently cut a larger size
    // short.
    if (size > 0xFFFFFFFFu) return ERROR_NOT_ENOUGH_MEMORY;
    // Declared before every ComRef: locals are destroyed in reverse order, so all interfaces are
    // released before COM is left.
    ComScope com;
    if (!com.usable()) return ERROR_NOT_SUPPORTED;
    ComRef<IWICImagingFactory> factory;
    if (!create_factory(factory)) return ERROR_NOT_SUPPORTED;
    // The stream reads the caller's bytes in place, so `data` must stay valid until the pixels
    // have been copied out below.
    ComRef<IWICStream> stream;
    HRESULT result = factory->CreateStream(stream.out());
    if (FAILED(result)) return error_of(result);
    // WIC only reads from the memory it is given.
    result = stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    if (FAILED(result)) return error_of(result);
    ComRef<IWICBitmapDecoder> decoder;
    result = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.out());
    if (FAILED(result)) return error_of(result);
    ComRef<IWICBitmapFrameDecode> frame;
    result = decoder->GetFrame(0, frame.out());
    if (FAILED(result)) return error_of(result);
    UINT width = 0;
    UINT height = 0;
    result = frame->GetSize(&width, &height);
    if (FAILED(result)) return error_of(result);
    DWORD refusal = check_image_size(width, height);
    if (refusal != ERROR_SUCCESS) return refusal;

    // Without GIF metadata the screen equals the frame, which leads to the direct return further
    // down.
    UINT screen_width = width;
    UINT screen_height = height;
    UINT left = 0;
    UINT top = 0;
    if (gif) {
        ComRef<IWICMetadataQueryReader> file_reader;
        ComRef<IWICMetadataQueryReader> frame_reader;
        // These two results go unchecked on purpose: on failure the reader stays null and
        // read_number supplies the fallback.
        decoder->GetMetadataQueryReader(file_reader.out());
        frame->GetMetadataQueryReader(frame_reader.out());
        screen_width = read_number(file_reader.get(), L"/logscrdesc/Width", width);
        screen_height = read_number(file_reader.get(), L"/logscrdesc/Height", height);
        left = read_number(frame_reader.get(), L"/imgdesc/Left", 0);
        top = read_number(frame_reader.get(), L"/imgdesc/Top", 0);
        // A zero screen size is replaced by the smallest one that holds the frame: left 10 and
        // width 20 give 30.
        if (screen_width == 0) screen_width = left + width;
        if (screen_height == 0) screen_height = top + height;
    }

    ComRef<IWICFormatConverter> converter;
    result = factory->CreateFormatConverter(converter.out());
    if (FAILED(result)) return error_of(result);
    // This only sets up the conversion; the pixels are decoded and converted when CopyPixels pulls
    // them.
    result = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    if (FAILED(result)) return error_of(result);
    ImageBuffer decoded;
    refusal = allocate_image(decoded, width, height);
    if (refusal != ERROR_SUCCESS) return refusal;
    const UINT stride = width * 4;
    // The null rectangle means the whole frame. Rows are written tightly packed, width * 4 bytes
    // apart.
    result = converter->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(decoded.pixels.get()));
    if (FAILED(result)) return error_of(result);
    // The frame fills the screen exactly, so its buffer is handed over without a second
    // allocation.
    if (screen_width == width && screen_height == height && left == 0 && top == 0) {
        out = std::move(decoded);
        return ERROR_SUCCESS;
    }
    ImageBuffer image;
    refusal = allocate_image(image, screen_width, screen_height);
    if (refusal != ERROR_SUCCESS) return refusal;
    // The loops cover the screen, not the frame, so parts of the frame outside the screen are
    // cropped.
    for (int y = 0; y < image.height; ++y) {
        std::uint32_t* row = image.row(y);
        for (int x = 0; x < image.width; ++x) {
            // Unsigned subtraction folds both bounds into one test: with left 5, x = 2 wraps to
            // 4294967293, which is not below width, so the pixel becomes 0, fully transparent.
            const UINT frame_x = static_cast<UINT>(x) - left;
            const UINT frame_y = static_cast<UINT>(y) - top;
            row[x] = frame_x < width && frame_y < height ? decoded.row(static_cast<int>(frame_y))[frame_x] : 0;
        }
    }
    out = std::move(image);
    return ERROR_SUCCESS;
}

}  // namespace

DWORD decode_png(const std::uint8_t* data, std::size_t size, ImageBuffer& out) {
    // WIC picks its decoder from the content, so without this test another format's data could be
    // decoded here.
    if (sniff_image_kind(data, size) != ImageKind::png) return ERROR_INVALID_DATA;
    return decode_with_wic(data, size, false, out);
}

DWORD decode_jpeg(const std::uint8_t* data, std::size_t size, ImageBuffer& out) {
    if (sniff_image_kind(data, size) != ImageKind::jpeg) return ERROR_INVALID_DATA;
    return decode_with_wic(data, size, false, out);
}

DWORD decode_gif(const std::uint8_t* data, std::size_t size, ImageBuffer& out) {
    if (sniff_image_kind(data, size) != ImageKind::gif) return ERROR_INVALID_DATA;
    return decode_with_wic(data, size, true, out);
}

// `stride` counts pixels, not bytes, because it is added to a pointer to 32-bit values. The top
// byte of each pixel is dropped.
DWORD encode_png(const std::uint32_t* pixels, int width, int height, std::size_t stride, std::vector<std::uint8_t>& out) {
    if (check_image_size(width, height) != ERROR_SUCCESS) return ERROR_INVALID_PARAMETER;
    ComScope com;
    if (!com.usable()) return ERROR_NOT_SUPPORTED;
    ComRef<IWICImagingFactory> factory;
    if (!create_factory(factory)) return ERROR_NOT_SUPPORTED;
    ComRef<IStream> memory;
    // TRUE ties the memory block to the stream: it is freed with the last release, so the bytes
    // must be copied out before returning.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, memory.out()))) return ERROR_NOT_ENOUGH_MEMORY;
    ComRef<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out()))) return ERROR_NOT_SUPPORTED;
    if (FAILED(encoder->Initialize(memory.get(), WICBitmapEncoderNoCache))) return ERROR_NOT_ENOUGH_MEMORY;
    ComRef<IWICBitmapFrameEncode> frame;
    if (FAILED(encoder->CreateNewFrame(frame.out(), nullptr))) return ERROR_NOT_ENOUGH_MEMORY;
    if (FAILED(frame->Initialize(nullptr))) return ERROR_NOT_ENOUGH_MEMORY;
    if (FAILED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)))) return ERROR_NOT_SUPPORTED;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // SetPixelFormat may succeed yet write back a different format. The rows built below are only
    // right for 24-bit BGR, so a substitute is refused.
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        return ERROR_NOT_SUPPORTED;
    }
    // Rows carry no padding: a width of 5 gives 15 bytes.
    const UINT row_bytes = static_cast<UINT>(width) * 3;
    std::unique_ptr<BYTE[]> row(new (std::nothrow) BYTE[row_bytes]);
    if (!row) return ERROR_NOT_ENOUGH_MEMORY;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            // Low byte first: 0x00112233 is stored as 33, 22, 11, which is blue, green, red.
            row[3 * x] = static_cast<BYTE>(source[x]);
            row[3 * x + 1] = static_cast<BYTE>(source[x] >> 8);
            row[3 * x + 2] = static_cast<BYTE>(source[x] >> 16);
        }
        if (FAILED(frame->WritePixels(1, row_bytes, row_bytes, row.get()))) return ERROR_NOT_ENOUGH_MEMORY;
    }
    // The frame must be committed before its encoder; the PNG in the stream is complete only after
    // both.
    if (FAILED(frame->Commit()) || FAILED(encoder->Commit())) return ERROR_NOT_ENOUGH_MEMORY;
    HGLOBAL block = nullptr;
    if (FAILED(GetHGlobalFromStream(memory.get(), &block))) return ERROR_NOT_ENOUGH_MEMORY;
    // The length comes from the stream because the global block can be larger than the data
    // written to it.
    STATSTG status{};
    if (FAILED(memory->Stat(&status, STATFLAG_NONAME))) return ERROR_NOT_ENOUGH_MEMORY;
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
    if (!bytes) return ERROR_NOT_ENOUGH_MEMORY;
    DWORD outcome = ERROR_SUCCESS;
    // Catching the failure here lets the block be unlocked and turns the exception into an error
    // code.
    try {
        out.assign(bytes, bytes + status.cbSize.QuadPart);
    } catch (const std::bad_alloc&) {
        outcome = ERROR_NOT_ENOUGH_MEMORY;
    }
    GlobalUnlock(block);
    return outcome;
}
