#include "engine/render/Image.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr std::string_view kTag = "Image";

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
    if (target < 0) return SDL_SetError("seek before start");
    sink.position = static_cast<std::size_t>(target);
    return target;
}

size_t SinkRead(SDL_RWops* rw, void* ptr, size_t size, size_t count) {
    VectorSink& sink = SinkOf(rw);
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
    if (sink.bytes->size() < sink.position + length) sink.bytes->resize(sink.position + length);
    std::memcpy(sink.bytes->data() + sink.position, ptr, length);
    sink.position += length;
    return count;
}

int SinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);  // the sink itself lives on the caller's stack
    return 0;
}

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

}  // namespace

SurfacePtr DecodeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        LogWarning(kTag, "cannot decode picture: no bytes");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX)));
    if (!rw) {
        LogWarning(kTag, std::string("cannot read picture bytes: ") + SDL_GetError());
        return nullptr;
    }
    return ToRgba(SurfacePtr(IMG_Load_RW(rw, 1)), "picture (" + std::to_string(bytes.size()) + " bytes)");
}

SurfacePtr LoadImageFile(const std::filesystem::path& file) {
    return ToRgba(SurfacePtr(IMG_Load(file.c_str())), file.string());
}

bool EncodePng(SDL_Surface* surface, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!surface) {
        LogWarning(kTag, "cannot encode PNG: no surface");
        return false;
    }
    VectorSink sink{&out};
    RWopsPtr rw = OpenSink(sink);
    if (!rw) {
        LogWarning(kTag, std::string("cannot encode PNG: ") + SDL_GetError());
        return false;
    }
    if (IMG_SavePNG_RW(surface, rw.get(), 0) != 0) {
        LogWarning(kTag, std::string("cannot encode PNG: ") + IMG_GetError());
        out.clear();
        return false;
    }
    return true;
}

bool SavePng(SDL_Surface* surface, const std::filesystem::path& file) {
    if (!surface) {
        LogWarning(kTag, "cannot save " + file.string() + ": no surface");
        return false;
    }
    if (IMG_SavePNG(surface, file.c_str()) != 0) {
        LogWarning(kTag, "cannot save " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
