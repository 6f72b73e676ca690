#include "engine/audio/audio_backend.h"

namespace hc {

// Out of line so the interface's vtable lives in one object file.
AudioBackend::~AudioBackend() = default;

} // namespace hc
