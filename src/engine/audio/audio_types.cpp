// Registration of the sound components and assets for scene data.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/registry/type_builder.h"

namespace engine {

// Sounds are synthesized whole: a time from data beyond this would be minutes of samples.
constexpr float kMaxSeconds = 60.0f;

// The strings here are the names scene data uses, so renaming one breaks data that mentions it,
// while renaming the C++ member alone does not.
void registerAudioTypes(Registry& registry) {
  registry.enumeration<Waveform>("Waveform", {{"Sine", Waveform::Sine},
                                              {"Square", Waveform::Square},
                                              {"Triangle", Waveform::Triangle},
                                              {"Saw", Waveform::Saw},
                                              {"Noise", Waveform::Noise}});
  registry.enumeration<AudioGroup>(
      "AudioGroup", {{"Effects", AudioGroup::Effects}, {"Music", AudioGroup::Music}});
  // The three times carry the 0 to 60 second bounds. Sustain is a level, not a time, so the
  // seconds limit does not apply to it.
  registry.data<Envelope>("Envelope")
      .field("attack", &Envelope::attack, 0.0f, kMaxSeconds)
      .field("decay", &Envelope::decay, 0.0f, kMaxSeconds)
      .field("sustain", &Envelope::sustain)
      .field("release", &Envelope::release, 0.0f, kMaxSeconds);
  // The bounds hold per field, not for the whole clip: a note may start at 60 and last 60 more, so
  // it ends at 120 seconds. At 44100 samples a second, each minute is 2,646,000 floats. The
  // builder is kept in a variable so that a hand-written field can be added below.
  auto note = registry.data<AudioNote>("AudioNote")
                  .field("time", &AudioNote::time, 0.0f, kMaxSeconds)
                  .field("duration", &AudioNote::duration, 0.0f, kMaxSeconds)
                  .field("frequency", &AudioNote::frequency)
                  .field("endFrequency", &AudioNote::endFrequency)
                  .field("volume", &AudioNote::volume);
  // Naming a waveform on a note also marks it as the note's own.
  note.info().fields.push_back(
      {"waveform", [](void* instance, const nlohmann::json& j, DecodeContext& context) {
         // The cast relies on this entry sitting in AudioNote's own field list, where the instance
         // is a note.
         auto* n = static_cast<AudioNote*>(instance);
         decodeField(j, n->waveform, context);
         // Without the flag, a note that asks for Sine in a Square clip would look the same as one
         // that names no waveform, since Sine is also the member's default. The flag is not
         // registered as a field, so data sets it only by naming a waveform.
         n->hasWaveform = true;
       }});
  registry.asset<AudioClip>("AudioClip")
      .field("waveform", &AudioClip::waveform)
      .field("frequency", &AudioClip::frequency)
      .field("endFrequency", &AudioClip::endFrequency)
      .field("duration", &AudioClip::duration, 0.0f, kMaxSeconds)
      .field("volume", &AudioClip::volume)
      .field("envelope", &AudioClip::envelope)
      .field("notes", &AudioClip::notes)
      .field("vibratoRate", &AudioClip::vibratoRate)
      .field("vibratoDepth", &AudioClip::vibratoDepth)
      .field("noiseMix", &AudioClip::noiseMix)
      .field("lowPass", &AudioClip::lowPass)
      .field("tailSeconds", &AudioClip::tailSeconds, 0.0f, kMaxSeconds);
  // The paused flag is not among the fields; data reaches it through the operations Play, Stop,
  // Pause and UnPause.
  registry.component<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .field("group", &AudioSource::group)
      .field("ignoreTimeScale", &AudioSource::ignoreTimeScale)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("Pause", &AudioSource::Pause)
      .op("UnPause", &AudioSource::UnPause)
      .op("PlayOneShot", &AudioSource::PlayOneShot)
      .op("SetVolume", &AudioSource::SetVolume)
      .op("SetPitch", &AudioSource::SetPitch);
}

}  // namespace engine
