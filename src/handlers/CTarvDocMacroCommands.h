// The bodies of the document's program and recording commands for its command table.
#pragma once

#include <cstdint>

class CTarvDoc;

// 10125: the program ends, its runner goes.
void OnEndProgramCommand(CTarvDoc& doc, std::uint16_t id);
// 10361: the attached runner goes on.
void OnRunnerContinueCommand(CTarvDoc& doc, std::uint16_t id);
// 10365 resumes, 10366 pauses, 10367 ends a recording, 10368 edits its options.
void OnRecordingToolCommand(CTarvDoc& doc, std::uint16_t id);
