#pragma once

// An action that loads values into the model and writes them to the device after a question or
// a dialog (factory reset, scene and whole-machine loads, program recall, store and delete,
// paste, the channel-type questions) acts only on a link whose connect read has completed.
// Until then the model still holds what it held before the read (a device re-plugged while the
// question was open), and the read replaces it whole once it completes: the action would write
// the earlier device's values to a device not read yet, or lose its own to the read. Every such
// action asks here at the moment it would act, and so does every save of a scene or
// whole-machine file, whose file would not hold the device being read and whose program name
// would go to it.

// True when a link is up whose connect read still runs; the user is then told to try again
// and the action must change nothing. Without a link, or once the read has completed, false.
bool RefuseWhileDeviceReads();
