#pragma once
// Saves in the browser. The page mounts the user data folder on IndexedDB (web/pre.js), but nothing
// reaches IndexedDB until the page copies the folder there. Every SQLite database of the game goes
// through a file layer that notes each write, and the frame loop copies the folder after any frame
// that wrote, so a reload or a closed tab keeps everything that was saved. No-ops off the web.
namespace ef::WebStorage {

// True when a save has written since the last copy (tests; the frame loop).
bool HasUnsavedWrites();
// Copies the data folder to IndexedDB when a save has written since the last copy.
void PersistIfChanged();

} // namespace ef::WebStorage
