/*
 * Maps each enumeration of the analytics vocabulary to the text that stands for it in an event.
 * FirebaseManager uses the results both as event names and as parameter values, so changing a
 * spelling here changes what is reported, even where the word looks misspelt. The switches have no
 * default case, which lets a compiler warn when a new enumerator has no name yet.
 */
#include "services/analytics_vocabulary.h"

namespace services {

const char* nameOf(AdFormats value) {
  switch (value) {
    case AdFormats::Banner:
      return "Banner";
    case AdFormats::MedRect:
      return "MedRect";
    case AdFormats::OpenAd:
      return "OpenAd";
    case AdFormats::Interestitial:
      return "Interestitial";
    case AdFormats::RewardedVideo:
      return "RewardedVideo";
    case AdFormats::RewardedInterestitial:
      return "RewardedInterestitial";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer; without
  // it the function would run off its end, which is undefined behaviour.
  return "";
}

const char* nameOf(AdStatus value) {
  switch (value) {
    case AdStatus::AdRequest:
      return "AdRequest";
    case AdStatus::AdImpression:
      return "AdImpression";
    case AdStatus::AdClick:
      return "AdClick";
    case AdStatus::AdPaid:
      return "AdPaid";
  }
  return "";
}

const char* nameOf(AdOutcome value) {
  switch (value) {
    case AdOutcome::AdLoaded:
      return "AdLoaded";
    case AdOutcome::AdLoadFailed:
      return "AdLoadFailed";
    case AdOutcome::AdShowFailed:
      return "AdShowFailed";
    case AdOutcome::AdPacingRefused:
      return "AdPacingRefused";
  }
  return "";
}

// The result points to a string literal, so it stays valid for the whole run and the caller frees
// nothing.
const char* nameOf(LevelType value) {
  switch (value) {
    case LevelType::Classic:
      return "Classic";
    case LevelType::Boss:
      return "Boss";
    case LevelType::Multiplayer:
      return "Multiplayer";
    case LevelType::Challenge:
      return "Challenge";
  }
  return "";
}

const char* nameOf(LevelStatus value) {
  switch (value) {
    case LevelStatus::LevelStart:
      return "LevelStart";
    case LevelStatus::LevelFailed:
      return "LevelFailed";
    case LevelStatus::LevelComplete:
      return "LevelComplete";
    case LevelStatus::LevelSkip:
      return "LevelSkip";
  }
  return "";
}

const char* nameOf(LevelFailReason value) {
  switch (value) {
    case LevelFailReason::NotApplicable:
      return "NotApplicable";
    case LevelFailReason::OutOfTime:
      return "OutOfTime";
    case LevelFailReason::OutOfMoves:
      return "OutOfMoves";
    case LevelFailReason::Collided:
      return "Collided";
  }
  return "";
}

}  // namespace services
