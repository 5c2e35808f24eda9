/*
 * Each Apply hands every member of its text struct to the language file under a fixed number, so a
 * loaded file can replace the built-in default; numbers are not unique to one struct, as 127
 * serves both FileTexts::date and ListTexts::date.
 */
#include "viewer/viewer_texts.h"

#include "shell/language.h"

namespace qg::viewer {

void FileTexts::Apply(const shell::LanguageFile& file) {
  file.Apply(126, dateLabel);
  file.Apply(127, date);
  file.Apply(129, baseIntervalNumber);
  file.Apply(130, collecting);
  file.Apply(131, collection);
  file.Apply(132, error);
  file.Apply(133, graphFile);
  file.Apply(134, loadingChannel);
  file.Apply(135, inGraph);
  file.Apply(136, firstAcquisition);
  file.Apply(137, lastAcquisition);
}

void RangeTexts::Apply(const shell::LanguageFile& file) {
  file.Apply(181, caption);
  file.Apply(182, acquisitions);
  file.Apply(183, start);
  file.Apply(184, end);
  file.Apply(185, values);
  file.Apply(186, channelScale);
  file.Apply(187, from);
  file.Apply(188, to);
  // These three numbers lie outside the run 181..188 that the dialog's own labels use.
  file.Apply(104, ok);
  file.Apply(105, cancel);
  file.Apply(33, help);
  file.Apply(290, inverted);
  file.Apply(291, invalidDate);
  file.Apply(292, invalidTime);
  file.Apply(293, invalidNumber);
}

void ListTexts::Apply(const shell::LanguageFile& file) {
  file.Apply(195, caption);
  // Shares its number with FileTexts::date, so one language-file entry sets both headings.
  file.Apply(127, date);
  file.Apply(196, hour);
  file.Apply(144, pen);
  file.Apply(138, title);
  file.Apply(197, fileName);
  file.Apply(198, firstAcquisition);
  file.Apply(199, lastAcquisition);
  file.Apply(200, baseIntervalCount);
  file.Apply(201, seconds);
  file.Apply(202, baseInterval);
  file.Apply(203, serialNumber);
  file.Apply(204, firmwareVersion);
  file.Apply(205, tableHeader);
}

}  // namespace qg::viewer
