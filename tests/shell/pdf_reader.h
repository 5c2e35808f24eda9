#pragma once
// Printing tests print to PDF files and read them back with poppler's tools.
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace qg::shell::testing {

// What a command prints on stdout; empty when it fails.
inline std::string Run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

inline bool HasPoppler() { return !Run("command -v pdftotext pdfinfo pdftoppm").empty(); }

struct PdfInfo {
  int pages = 0;
  double width = 0.0, height = 0.0;  // of the first page, in points
  std::string title;
};

inline PdfInfo InfoOf(const std::string& pdf) {
  // QG_PRINT_KEEP names a folder that keeps a copy of each file, to be looked at.
  if (const char* keep = std::getenv("QG_PRINT_KEEP"))
    Run("cp '" + pdf + "' '" + std::string(keep) + "/' 2>/dev/null");
  PdfInfo info;
  const std::string text = Run("pdfinfo '" + pdf + "' 2>/dev/null");
  const auto field = [&](const std::string& name) -> std::string {
    const auto at = text.find(name + ":");
    if (at == std::string::npos) return {};
    auto start = text.find_first_not_of(' ', at + name.size() + 1);
    return text.substr(start, text.find('\n', start) - start);
  };
  if (const std::string p = field("Pages"); !p.empty()) info.pages = std::stoi(p);
  std::sscanf(field("Page size").c_str(), "%lf x %lf", &info.width, &info.height);
  info.title = field("Title");
  return info;
}

inline std::string TextOf(const std::string& pdf) {
  return Run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

// The first page at `dpi`, as an image.
inline QImage PageImage(const std::string& pdf, int dpi) {
  const std::string png = pdf + ".page";
  Run("pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile -png '" + pdf + "' '" + png +
      "'");
  return QImage(QString::fromStdString(png + ".png"));
}

// Share of the page's pixels darker than a mid grey.
inline double DarkShare(const QImage& image) {
  if (image.isNull()) return 1.0;
  qint64 dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  return static_cast<double>(dark) / (static_cast<double>(image.width()) * image.height());
}

}  // namespace qg::shell::testing
