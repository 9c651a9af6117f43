#pragma once
// What field decoding needs from whoever builds objects from data: reference resolution and a
// place to put errors. Every error names the file, the object path and the field.
#include <string>
#include <vector>

namespace engine {

class Asset;
class GameObject;
class ObjectTemplate;
struct TypeInfo;

class DecodeContext {
 public:
  virtual ~DecodeContext() = default;

  // Resolves an object path ("Root/Child", or "." for the object being decoded).
  virtual GameObject* resolveObject(const std::string& path) = 0;
  virtual Asset* resolveAsset(const std::string& name, const TypeInfo* type) = 0;
  virtual const ObjectTemplate* resolveTemplate(const std::string& name) = 0;

  void error(const std::string& message);
  std::string location() const;
  bool failed() const { return !errors.empty(); }

  // Pushes a field name (or "[3]") for the messages while it lives.
  class Field {
   public:
    Field(DecodeContext& context, std::string name) : context_(context) {
      context_.fieldStack.push_back(std::move(name));
    }
    ~Field() { context_.fieldStack.pop_back(); }

   private:
    DecodeContext& context_;
  };

  std::string file;
  std::string objectPath;
  GameObject* owner = nullptr;
  std::vector<std::string> fieldStack;
  std::vector<std::string> errors;
};

}  // namespace engine
