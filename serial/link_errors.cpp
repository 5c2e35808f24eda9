/*
 * Turns link error codes and Modbus exception codes into texts, and builds the message for a port
 * refused for lack of permission. Each program has its own table of texts, and a code outside that
 * table gives an empty string.
 */
#include "serial/link_errors.h"

#include <array>

namespace qg::serial {

std::string LinkErrorText(int code, LinkVariant program) {
  if (program == LinkVariant::Quillgraph) {
    static constexpr std::array<const char*, kQuillgraphLinkErrorCount> kTexts = {
        "Endereço de retorno inválido!",
        "Número de bytes a receber inválido!",
        "Endereço de registrador inválido!",
        "Valor escrito de retorno inválido!",
        "Resposta de exceção!",
        "Comando inválido",
        "CRC inválido",
        "Timeout",
    };
    // Quillgraph's table has no text for code 0, so code n sits at index n - 1 (code 8, time-out,
    // is index 7); 0, negative or 9 and up give an empty string.
    if (code < 1 || code > kQuillgraphLinkErrorCount) return {};
    return kTexts[static_cast<std::size_t>(code - 1)];
  }
  static constexpr std::array<const char*, kHarrowcfgLinkErrorCount> kTexts = {
      "Sem Erro",
      "Escravo não respondeu o endereço correto",
      "Número de bytes a receber inválido",
      "Endereço de registrador inválido",
      "Valor retornado é diferente do valor forçado",
      "Resposta de exceção do escravo",
      "Comando inválido",
      "CRC inválido",
      "Time-out",
      "Porta serial não conectada",
      "Reserva para comm error",
      "Reserva para comm error",
  };
  // Harrowcfg's table starts at code 0, so the code is the index itself; 12 or a negative code
  // gives an empty string.
  if (code < 0 || code >= kHarrowcfgLinkErrorCount) return {};
  return kTexts[static_cast<std::size_t>(code)];
}

std::string ModbusExceptionName(int code) {
  switch (code) {
    case 1:
      return "illegal function";
    case 2:
      return "illegal data address";
    case 3:
      return "illegal data value";
    case 4:
      return "server device failure";
    case 5:
      return "acknowledge";
    case 6:
      return "server device busy";
    case 8:
      return "memory parity error";
    case 10:
      return "gateway path unavailable";
    case 11:
      return "gateway target device failed to respond";
    default:
      return "unknown exception";
  }
}

// For port 3 the text is lead + "COM3 (" + path + ")" + groupLead + group, so both parts supply
// their own spacing and punctuation.
std::string PortDeniedTexts::Text(int port, const PortDenial& denial) const {
  return lead + "COM" + std::to_string(port) + " (" + denial.path + ")" + groupLead + denial.group;
}

}  // namespace qg::serial
