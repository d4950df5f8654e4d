package android.os;

public abstract class Vibrator {
    @Deprecated
    public void vibrate(long milliseconds) {}
}
