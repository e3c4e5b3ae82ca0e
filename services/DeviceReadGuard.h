#pragma once

// An action that loads values into the model and writes them to the device after a question or
// a dialog (factory reset, scene and whole-machine loads, program recall, store and delete,
// paste, the channel-type questions) acts only on a link whose connect read has completed.
// Until then the model holds part of the new device's settings and part of what it held before
// (a device re-plugged while the question was open), and whatever the action wrote would mix
// both with its own values. Every such action asks here at the moment it would act, and so
// does every save of a scene or whole-machine file, which would hold that mix.

// True when a link is up whose connect read still runs; the user is then told to try again
// and the action must change nothing. Without a link, or once the read has completed, false.
bool RefuseWhileDeviceReads();
