package android.app;

import android.content.Context;
import android.os.Bundle;

public class Activity extends Context {
    public Activity() {}

    protected void onCreate(Bundle savedInstanceState) {}

    protected void onDestroy() {}

    public final void runOnUiThread(Runnable action) { action.run(); }

    public void finish() {}
}
