// Start-up loading of the client's built-in keys from "client.ini" in the resource folder.
#ifndef RKDATALOGIC_CLIENTKEYSLOADER_H
#define RKDATALOGIC_CLIENTKEYSLOADER_H

namespace RkDataLogic
{

// Section "Keys" of the ini file: "PasswordKey", "SignKey". A missing file or key keeps the present value,
// an unusable value is refused. Logs one line saying where each key came from (the file or built-in), that
// the file holds no keys when it was read but names neither, and that it was not read when something other
// than a file (a folder) has its name.
// Returns the number of keys taken.
int LoadClientKeys(const char* iniPath);
// The same from "client.ini" in the resource root.
int LoadClientKeys();

} // namespace RkDataLogic

#endif
