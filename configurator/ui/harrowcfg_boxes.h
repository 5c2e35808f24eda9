#pragma once
// Harrowcfg's message boxes: every warning, write error and question carries the exclamation
// mark; a box without a caption takes the application title of the language file.
#include <string>

#include "platform/message_service.h"

namespace qg::configurator {

class HarrowcfgBoxes final : public platform::MessageService {
 public:
  void SetApplicationTitle(std::string title) { applicationTitle_ = std::move(title); }
  platform::Answer Show(platform::BoxKind kind, const std::string& title, const std::string& text,
                        platform::Buttons buttons) override;

 private:
  std::string applicationTitle_;
};

}  // namespace qg::configurator
