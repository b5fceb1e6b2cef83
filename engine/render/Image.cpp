/*
 * Decodes pictures into RGBA32 surfaces and encodes surfaces as PNG, to memory or to a file. Both
 * decoding paths end in one conversion step, so callers get the same pixel layout whatever the
 * source format. Encoding has two routes: the fast one drives libpng directly with cheap settings,
 * the other leaves the work to SDL_image, which writes to memory through a custom SDL_RWops.
 * Failures are logged and come back as null or false, and a failed encode leaves the output vector
 * empty.
 */
#include "engine/render/Image.h"

#include <SDL_image.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr std::string_view kTag = "Image";

// Takes ownership of the decoded surface and frees it on return; the caller gets the converted
// copy. It must run straight after the load, because a null input is explained with SDL_image's
// latest error text.
SurfacePtr ToRgba(SurfacePtr decoded, const std::string& what) {
    if (!decoded) {
        LogWarning(kTag, "cannot decode " + what + ": " + IMG_GetError());
        return nullptr;
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        LogWarning(kTag, "cannot convert " + what + ": " + SDL_GetError());
        return nullptr;
    }
    // Set explicitly so that pictures from formats without alpha get the same blend mode as those
    // with it.
    SDL_SetSurfaceBlendMode(rgba.get(), SDL_BLENDMODE_BLEND);
    return rgba;
}

// An SDL_RWops that writes into a growing byte vector, so SDL_image can encode to memory.
struct VectorSink {
    std::vector<std::uint8_t>* bytes;
    std::size_t position = 0;
};

VectorSink& SinkOf(SDL_RWops* rw) { return *static_cast<VectorSink*>(rw->hidden.unknown.data1); }

Sint64 SinkSize(SDL_RWops* rw) { return static_cast<Sint64>(SinkOf(rw).bytes->size()); }

Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    VectorSink& sink = SinkOf(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR)
        base = static_cast<Sint64>(sink.position);
    else if (whence == RW_SEEK_END)
        base = static_cast<Sint64>(sink.bytes->size());
    const Sint64 target = base + offset;
    // SDL_SetError returns -1, which is the failure value a seek callback has to give. Seeking
    // past the end is allowed; a later write fills the gap.
    if (target < 0) return SDL_SetError("seek before start");
    sink.position = static_cast<std::size_t>(target);
    return target;
}

size_t SinkRead(SDL_RWops* rw, void* ptr, size_t size, size_t count) {
    VectorSink& sink = SinkOf(rw);
    // Guards the division by size and the unsigned subtraction below. Only whole items are read:
    // with 10 bytes, position 4, size 4 and count 3, one item is copied and 2 bytes stay unread.
    if (size == 0 || sink.position >= sink.bytes->size()) return 0;
    const std::size_t items = std::min(count, (sink.bytes->size() - sink.position) / size);
    std::memcpy(ptr, sink.bytes->data() + sink.position, items * size);
    sink.position += items * size;
    return items;
}

size_t SinkWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t count) {
    VectorSink& sink = SinkOf(rw);
    const std::size_t length = size * count;
    if (length == 0) return 0;
    // Grows only when the write runs past the end, so a write after seeking back overwrites in
    // place. Writing 4 bytes at position 10 of an 8-byte vector resizes it to 14, with bytes 8 and
    // 9 zero.
    if (sink.bytes->size() < sink.position + length) sink.bytes->resize(sink.position + length);
    std::memcpy(sink.bytes->data() + sink.position, ptr, length);
    sink.position += length;
    return count;
}

int SinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);  // the sink itself lives on the caller's stack
    return 0;
}

// The returned stream keeps a pointer to sink, so sink must stay in place until the stream is
// closed.
RWopsPtr OpenSink(VectorSink& sink) {
    RWopsPtr rw(SDL_AllocRW());
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = SinkSize;
    rw->seek = SinkSeek;
    rw->read = SinkRead;
    rw->write = SinkWrite;
    rw->close = SinkClose;
    rw->hidden.unknown.data1 = &sink;
    return rw;
}

void PngToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void PngNoFlush(png_structp) {}

// libpng requires its error handler not to return. The message is stored through the error pointer
// first, then control jumps to the setjmp in EncodeFastPng.
void PngError(png_structp png, png_const_charp message) {
    auto* why = static_cast<std::string*>(png_get_error_ptr(png));
    if (why) *why = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// RGBA rows to PNG at the lowest deflate level with the cheap "sub" filter: several times
// faster than the default and still a fraction of the raw size for screen content.
bool EncodeFastPng(SDL_Surface* rgba, std::vector<std::uint8_t>& out, std::string& why) {
    // libpng takes one pointer per row. Rows are stepped by pitch, not width times 4, since a
    // surface may pad its rows. The vector is built before setjmp so that it is destroyed normally
    // on both ways out.
    std::vector<png_bytep> rows(static_cast<std::size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y)
        rows[static_cast<std::size_t>(y)] = static_cast<png_bytep>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, PngError, PngWarning);
    if (!png) {
        why = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Nothing with a destructor is made between here and the end: an error jumps back here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (why.empty()) why = "out of memory";
        return false;
    }
    png_set_write_fn(png, &out, PngToVector, PngNoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba->w), static_cast<png_uint_32>(rgba->h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Level and filter must be set before the first data is written. The sub filter stores each
    // byte as its difference from the same channel one pixel to the left, which turns flat areas
    // into runs of zeros.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// surface must not be null. A surface already in RGBA32 is used directly; otherwise converted owns
// the copy and keeps it alive until encoding ends.
bool EncodeFast(SDL_Surface* surface, std::vector<std::uint8_t>& out, std::string& why) {
    SurfacePtr converted;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) {
            why = SDL_GetError();
            return false;
        }
        rgba = converted.get();
    }
    // A starting guess of one byte per pixel, a quarter of the raw size, to save regrowth: 720 x
    // 1280 reserves 921,600 bytes. Larger output still fits, as the vector grows.
    out.reserve(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
    return EncodeFastPng(rgba, out, why);
}

}  // namespace

SurfacePtr DecodeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        LogWarning(kTag, "cannot decode picture: no bytes");
        return nullptr;
    }
    // SDL takes the length as an int, so it is capped at INT32_MAX. The bytes are not copied and
    // must stay valid until decoding is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX)));
    if (!rw) {
        LogWarning(kTag, std::string("cannot read picture bytes: ") + SDL_GetError());
        return nullptr;
    }
    // The 1 tells SDL_image to close rw, on failure as well, so it is not freed here.
    return ToRgba(SurfacePtr(IMG_Load_RW(rw, 1)), "picture (" + std::to_string(bytes.size()) + " bytes)");
}

SurfacePtr LoadImageFile(const std::filesystem::path& file) {
    return ToRgba(SurfacePtr(IMG_Load(file.c_str())), file.string());
}

bool EncodePng(SDL_Surface* surface, std::vector<std::uint8_t>& out, PngEffort effort) {
    out.clear();
    if (!surface) {
        LogWarning(kTag, "cannot encode PNG: no surface");
        return false;
    }
    if (effort == PngEffort::Fast) {
        std::string why;
        if (EncodeFast(surface, out, why)) return true;
        LogWarning(kTag, "cannot encode PNG: " + why);
        out.clear();
        return false;
    }
    // Declared before rw so that it is destroyed after the stream that points to it.
    VectorSink sink{&out};
    RWopsPtr rw = OpenSink(sink);
    if (!rw) {
        LogWarning(kTag, std::string("cannot encode PNG: ") + SDL_GetError());
        return false;
    }
    // The 0 leaves the stream open, because RWopsPtr owns it and closing it twice would free it
    // twice.
    if (IMG_SavePNG_RW(surface, rw.get(), 0) != 0) {
        LogWarning(kTag, std::string("cannot encode PNG: ") + IMG_GetError());
        out.clear();
        return false;
    }
    return true;
}

bool SavePng(SDL_Surface* surface, const std::filesystem::path& file, PngEffort effort) {
    if (!surface) {
        LogWarning(kTag, "cannot save " + file.string() + ": no surface");
        return false;
    }
    if (effort == PngEffort::Fast) {
        std::vector<std::uint8_t> png;
        if (!EncodePng(surface, png, PngEffort::Fast)) return false;
        std::FILE* f = std::fopen(file.c_str(), "wb");
        // Both lines test f first, so a failed open skips the write and the close. The close runs
        // even after a short write, and its result counts because buffered data may reach the disk
        // only then.
        const bool written = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
        const bool closed = f && std::fclose(f) == 0;
        if (!written || !closed) {
            LogWarning(kTag, "cannot save " + file.string() + ": " + std::strerror(errno));
            return false;
        }
        return true;
    }
    if (IMG_SavePNG(surface, file.c_str()) != 0) {
        LogWarning(kTag, "cannot save " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
