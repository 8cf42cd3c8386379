// The launch-time program upgrade: a newer bundle empties the writable folder and stores its version file.
#ifndef RKUPDATE_CPROCEDUREUPGRADE_H
#define RKUPDATE_CPROCEDUREUPGRADE_H

namespace RkUpdate
{

class CProcedureUpgrade
{
  public:
    CProcedureUpgrade() {}
    virtual ~CProcedureUpgrade() {}

    // Runs iosProcedureUpgrade; true.
    bool upgrade();
    // Compares the bundle's sys/system.ini with the writable copy; when the bundle's version is higher, the
    // writable folder is emptied and the bundle's file copied into it. A missing bundle file is logged and
    // changes nothing; a missing writable copy counts as version -1, and one that is there but cannot be
    // read whole holds the upgrade for this start, with a log line. The copy is written only after a
    // complete clear. True.
    bool iosProcedureUpgrade();
};

} // namespace RkUpdate

#endif
