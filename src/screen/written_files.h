// What the status line says after an output: the files written, named as
// the operator finds them from the data folder, or the printer the printout
// went to.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "print/output.h"

namespace misthos {

class Ui;

// "Γράφτηκαν: " and the DOS names of the files an output wrote, joined by
// ", " ("Γράφτηκαν: PRINTS\SXOL1.mis, PRINTS\SXOL1.el2, ..\xml\SXOL1 ΜΑΙΟΣ
// 2024 ΙΚΑ.xml"). Each name is relative to the data folder ("PRINTS\...",
// "..\xml\...") or carries its drive ("A:\F0000001.606"); empty names are
// left out, and no name at all gives an empty text. CP737.
std::string writtenFilesMessage(const std::vector<std::string>& dosNames);

// "Στάλθηκε στον εκτυπωτή LPTn" (port 1..4). CP737.
std::string printerOutputMessage(int printerPort);
// "Η εκτύπωση ακυρώθηκε στο LPTn, δεν γράφτηκε τίποτα": the printer wait
// given up with Esc. CP737.
std::string printerGivenUpMessage(int printerPort);

// After a printout: by outputDestination, nothing for the screen, the
// printer's message or the print file's name on the status line.
void reportPrintout(Ui& ui, Destination outputDestination, int printerPort, std::string_view printFileDosName);

// writtenFilesMessage on the status line (nothing when no file was written).
void reportWrittenFiles(Ui& ui, const std::vector<std::string>& dosNames);

}  // namespace misthos
