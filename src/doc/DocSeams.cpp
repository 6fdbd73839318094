// The seams in force and their neutral defaults.
#include "doc/DocSeams.h"

namespace {
DocSeams gDefaultSeams;
DocSeams* gSeams = &gDefaultSeams;
} // namespace

DocSeams& GetDocSeams() { return *gSeams; }

void SetDocSeams(DocSeams* seams) { gSeams = seams != nullptr ? seams : &gDefaultSeams; }
