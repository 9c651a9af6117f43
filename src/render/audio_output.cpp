/*
 * Keeps an SDL playback device supplied by queueing: open() brings up the audio subsystem and a
 * stereo float device, feed() mixes just the frames the queue lacks, and the destructor undoes
 * whichever steps succeeded.
 */
#include "render/audio_output.h"

#include <SDL.h>

#include "engine/audio/audio_mixer.h"

namespace render {

AudioOutput::~AudioOutput() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  // Only the frequency may differ from the request, so the stereo float layout feed() relies on
  // holds.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    error = std::string("no audio device: ") + SDL_GetError();
    return false;
  }
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::feed(engine::AudioMixer& mixer, double aheadSeconds) {
  if (!device_) return;
  const Uint32 bytesPerFrame = 2 * sizeof(float);
  // At 44100 Hz and 0.06 s ahead, 2646 frames are wanted; with 2000 still queued, 646 are mixed.
  const Uint32 queued = SDL_GetQueuedAudioSize(device_) / bytesPerFrame;
  const Uint32 wanted = static_cast<Uint32>(aheadSeconds * rate_);
  if (queued >= wanted) return;
  const int frames = static_cast<int>(wanted - queued);
  buffer_.resize(static_cast<size_t>(frames) * 2);
  mixer.mix(buffer_.data(), frames, rate_);
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(frames) * bytesPerFrame);
}

std::string AudioOutput::driver() const {
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "none";
}

}  // namespace render
