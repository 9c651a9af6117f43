/*
 * Hands a device token to listeners through a callback queue: subscribing posts the current token
 * to the newcomer, a refresh posts the next one to all, and beginFrame() pumps the queue.
 */
#include "platform/messaging.h"

#include "platform/platform_settings.h"

namespace platform {

namespace {
std::string tokenOf(int generation) {
  return "pawprint-device-token-" + std::to_string(generation);
}
}  // namespace

MessagingService::MessagingService(engine::Engine& engine)
    : engine_(engine), settings_(engine.system<PlatformSettings>()), token_(tokenOf(1)) {}

void MessagingService::send(const TokenListener& listener) {
  // The closure holds copies, so a later refresh or removal does not alter a call already posted.
  callbacks_.post(engine_.clock().realSeconds(), [listener, token = token_] {
    if (listener) listener(token);
  });
}

int MessagingService::onTokenReceived(TokenListener listener) {
  const int id = nextId_++;
  // Must come before the move below, which gives `listener` away.
  send(listener);
  listeners_.emplace(id, std::move(listener));
  return id;
}

void MessagingService::refreshToken() {
  token_ = tokenOf(++generation_);
  for (const auto& [id, listener] : listeners_) send(listener);
}

void MessagingService::beginFrame() {
  callbacks_.pump(engine_.clock().realSeconds(), CallbackThread::modeFor(settings_));
}

}  // namespace platform
