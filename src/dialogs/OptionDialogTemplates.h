// The templates of the lighting, view-parameter, options and move-to-layer dialogs.
#pragma once

struct DialogTemplate;

// Templates 4014 "Beleuchtung", 4005, 4059 (the frame: tabs, markers, OK and Cancel) and
// 4074; null for any other id.
const DialogTemplate* FindOptionDialogTemplate(int id);
// The controls of one options page (1 to 8), laid out in rows; null for another page.
const DialogTemplate* OptionsPageTemplate(int page);
