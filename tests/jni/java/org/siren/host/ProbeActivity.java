package org.siren.host;

/**
 * The host activity with two things only a test needs: the thread each onReady came on (to see
 * that a native thread is let go when it ends) and a host method that fails inside the host.
 */
public class ProbeActivity extends SirenHostActivity {
    public static volatile Thread lastCaller;

    @Override
    public void onReady(String arg) {
        lastCaller = Thread.currentThread();
        super.onReady(arg);
    }

    @Override
    public void ADShowQuit(String arg) {
        throw new IllegalStateException("host refused " + arg);
    }
}
