// The document's side of a playing program: starting and ending it, and what the command
// engine hands it (the points it asked for, the start point, an Escape that dropped a command).
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

class CTarvDoc;
class VelmacroRunner;

// The bodies of Run (10123 and the program buttons) and MacroExec (10124); 1 when loaded.
int RunProgramFile(CTarvDoc& doc);
int PlayMacroFile(CTarvDoc& doc);
// The worker of 10001 to 10010, 10123 and 10124.
int RunMacroCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t arg, PointRecord* points,
                    int count);
// The worker of 10370 (the program's points) and 10373 (the playback origin).
int RunRunnerPointsCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t arg,
                           PointRecord* points, int count);
// Ends the document's program at once: files closed, text window gone, runner deleted.
void EndDocumentProgram(CTarvDoc& doc);
// Escape dropped a command the program posted.
void ClearRunnerWaiting(CTarvDoc& doc);
// The number of points a program asked for (command 10370).
int GetRunnerPointsWanted(const CTarvDoc& doc);
// The cursor snap command a point keyword of a parameter section snaps with, 0 for none.
std::uint16_t MacroPointSnapCommand(std::uint16_t keyword);
// A new runner for the document with its services, replacing an earlier one.
VelmacroRunner& AttachNewRunner(CTarvDoc& doc);
