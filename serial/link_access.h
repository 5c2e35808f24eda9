#pragma once
// How code on a program's window thread reaches the link: Run hands `work` to wherever the link
// lives and returns once it has run. Headless code takes this instead of the link itself, so the
// same code runs inline in a test or a command and on the link's thread in a window program.
#include <functional>

namespace qg::serial {

class Link;

class LinkAccess {
 public:
  virtual ~LinkAccess() = default;
  virtual void Run(const std::function<void(Link&)>& work) = 0;
};

// The link used in place, on the caller's thread.
class DirectLinkAccess final : public LinkAccess {
 public:
  explicit DirectLinkAccess(Link& link) : link_(link) {}
  void Run(const std::function<void(Link&)>& work) override { work(link_); }

 private:
  Link& link_;
};

}  // namespace qg::serial
