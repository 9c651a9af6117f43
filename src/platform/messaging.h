#pragma once
// Stand-in for the cloud-messaging client: the device's registration token, handed to every
// listener on the service's thread when it subscribes and again to all when the token changes.
#include <functional>
#include <map>
#include <string>

#include "engine/engine.h"
#include "platform/callback_thread.h"

namespace platform {

class PlatformSettings;

class MessagingService : public engine::System {
 public:
  using TokenListener = std::function<void(const std::string& token)>;

  explicit MessagingService(engine::Engine& engine);

  int onTokenReceived(TokenListener listener);
  void removeTokenListener(int id) { listeners_.erase(id); }
  // The service rotated the token (an app reinstall, a server-side reset).
  void refreshToken();
  const std::string& token() const { return token_; }

  void beginFrame() override;

 private:
  void send(const TokenListener& listener);

  engine::Engine& engine_;
  PlatformSettings& settings_;
  std::string token_;
  int generation_ = 1;
  std::map<int, TokenListener> listeners_;
  int nextId_ = 1;
  CallbackThread callbacks_;  // last: joined first
};

}  // namespace platform
