#pragma once
// The related documents of the main program: the openers that show a
// document's own dialog for an id, the dispatcher by document type and the two
// waybill popup submenus. They open forms of every subsystem, so the forms
// call them through freight/common/RelatedDocuments.h; the program hands them
// over there at start.
void RegisterRelatedDocuments();
