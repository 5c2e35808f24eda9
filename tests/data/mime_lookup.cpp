// Not a test: prints the type the shared MIME database gives each file named, one a line, as the
// desktop's file managers see it (XDG_DATA_DIRS chooses the database).
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  const QMimeDatabase db;
  for (int i = 1; i < argc; ++i)
    out << db.mimeTypeForFile(QString::fromLocal8Bit(argv[i])).name() << "\n";
  return 0;
}
