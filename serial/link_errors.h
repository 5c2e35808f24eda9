#pragma once
// The link's error codes and the texts each program shows for them.
#include <cstdint>
#include <string>

namespace qg::serial {

// Link error codes, the same in both programs.
enum LinkError : std::uint8_t {
  kErrNone = 0,
  kErrAddress = 1,    // the reply comes from another address
  kErrByteCount = 2,  // zero (or impossible) byte or word count
  kErrRegister = 3,   // a function 6 reply names a register above 255
  kErrValue = 4,      // the written value is not echoed
  kErrException = 5,  // exception reply
  kErrFunction = 6,   // unknown function code in the reply
  kErrCrc = 7,        // CRC mismatch
  kErrTimeout = 8,    // fewer bytes than expected; in Harrowcfg also a wrong byte count
  kErrNotOpen = 9,    // the port is not open (Harrowcfg)
};

// The two programs carry the same link with a few differences, their texts among them.
enum class LinkVariant { Quillgraph, Harrowcfg };

// The built-in text of a code in a program: Quillgraph has texts for codes 1..8 (its language
// file may replace them), Harrowcfg for 0..11. Empty for any other code.
std::string LinkErrorText(int code, LinkVariant program);

inline std::string QuillgraphLinkErrorText(int code) {
  return LinkErrorText(code, LinkVariant::Quillgraph);
}
inline std::string HarrowcfgLinkErrorText(int code) {
  return LinkErrorText(code, LinkVariant::Harrowcfg);
}

inline constexpr int kQuillgraphLinkErrorCount = 8;  // codes 1..8
inline constexpr int kHarrowcfgLinkErrorCount = 12;  // codes 0..11

// A device that refused this user for lack of permission, and the group whose members may use it.
struct PortDenial {
  std::string path;
  std::string group;
};

// How a window says so, in place of "in use or does not exist": `lead` + "COMn (path)" +
// `groupLead` + the group. Each program takes the two parts from its language file.
struct PortDeniedTexts {
  std::string lead = "Sem permissão para usar a porta serial ";
  std::string groupLead = "; adicione o usuário ao grupo que a possui e entre novamente: ";
  std::string Text(int port, const PortDenial& denial) const;
};

// The name of a Modbus exception code as the protocol gives it ("illegal data address"), for
// diagnostics; "unknown exception" for a code the protocol does not define.
std::string ModbusExceptionName(int code);

}  // namespace qg::serial
