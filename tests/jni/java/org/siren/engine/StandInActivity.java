package org.siren.engine;

import java.util.ArrayList;
import java.util.List;

// Records every host call as "name:arg", the way the bridge test reads them back.
public class StandInActivity {
    public static final List<String> calls = new ArrayList<>();

    public static synchronized String takeCalls() {
        String joined = String.join("\n", calls);
        calls.clear();
        return joined;
    }

    private static synchronized void record(String name, String arg) {
        calls.add(name + ":" + arg);
    }

    public void onReady(String arg) { record("onReady", arg); }
    public void ADShowVideo(String arg) { record("ADShowVideo", arg); }
    public void ADShowAlert(String arg) { record("ADShowAlert", arg); }
    public void onChannelInfo(String arg) { record("onChannelInfo", arg); }

    // A host method that fails inside the host.
    public void ADShowQuit(String arg) { throw new IllegalStateException("host refused " + arg); }

    // Same name as a host method but not the one-String form the bridge calls.
    public void onVibrateShort(int strength) { record("onVibrateShort", Integer.toString(strength)); }
}
